// SPDX-License-Identifier: MIT
// Tests of the names of files in the off-site place.
#include "offsite/offsite_target.h"

#include <gtest/gtest.h>

namespace {

TEST(OffsiteTargetTest, FilesThere) {
  EXPECT_EQ(RemoteFile("bk:", "QMBackup.Zip"), "bk:QMBackup.Zip");
  EXPECT_EQ(RemoteFile("bk:x", "QMBackup.Zip"), "bk:x/QMBackup.Zip");
  EXPECT_EQ(RemoteFile("bk:x/", "QMBackup.Zip"), "bk:x/QMBackup.Zip");
  EXPECT_EQ(RemoteFile(":local:/mnt/usb", "QMB-1225.Arj"), ":local:/mnt/usb/QMB-1225.Arj");
}

TEST(OffsiteTargetTest, ThePlaceThatHoldsAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"bk:a/b", "bk:a"},        {"bk:a/b/", "bk:a"},   {"bk:a", "bk:"},   {"bk:a/", "bk:"},
      {"bk:", ""},               {":local:/mnt/usb", ":local:/mnt"},      {":local:/mnt", ":local:/"},
      {":local:/", ""},          {"s3:bucket/dir", "s3:bucket"},         {"bk", ""},
  };
  for (const auto& [remote, parent] : cases) EXPECT_EQ(RemoteParent(remote), parent) << remote;
}

}  // namespace
