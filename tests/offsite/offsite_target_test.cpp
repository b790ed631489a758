// SPDX-License-Identifier: MIT
// Tests of the off-site setting's shape and of the names of files there.
#include "offsite/offsite_target.h"

#include <gtest/gtest.h>

namespace {

TEST(OffsiteTargetTest, AcceptedAndRefusedValues) {
  struct Case {
    const char* value;
    bool ok;
  } cases[] = {
      {"bbs-sftp:backups/qmbackup", true},
      {"bk:", true},
      {"s3-crypt:", true},
      {"b2:bucket/dir with blank", true},
      {":local:/mnt/usb/qmbackup", true},
      {"", false},
      {"/mnt/usb/qmbackup", false},            // no remote: a local path
      {"backups", false},
      {":backups", false},                     // no colon after the backend
      {":sftp,host=h,pass=x:dir", false},      // a connection string with a password
      {"bk,pass=secret:dir", false},
      {"bk,user=\"x\":dir", false},
      {"-vv:dir", false},                      // read as an option by rclone
      {"--config=/tmp/x:dir", false},
      {"bk:dir\nnext", false},
      {"b k:dir", false},
      {"bk/sub:dir", false},
  };
  for (const Case& c : cases) EXPECT_EQ(OffsiteProblem(c.value).empty(), c.ok) << c.value << ": " << OffsiteProblem(c.value);
  EXPECT_NE(OffsiteProblem("bk,pass=secret:dir").find("rclone config"), std::string::npos);
  // The refusal never repeats the value, which may hold a password.
  EXPECT_EQ(OffsiteProblem("bk,pass=secret:dir").find("secret"), std::string::npos);
}

TEST(OffsiteTargetTest, FilesThere) {
  EXPECT_EQ(RemoteFile("bk:", "QMBackup.Zip"), "bk:QMBackup.Zip");
  EXPECT_EQ(RemoteFile("bk:x", "QMBackup.Zip"), "bk:x/QMBackup.Zip");
  EXPECT_EQ(RemoteFile("bk:x/", "QMBackup.Zip"), "bk:x/QMBackup.Zip");
  EXPECT_EQ(RemoteFile(":local:/mnt/usb", "QMB-1225.Arj"), ":local:/mnt/usb/QMB-1225.Arj");
}

}  // namespace
