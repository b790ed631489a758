// SPDX-License-Identifier: MIT
// Tests of the free space of a directory's file system, also for a
// directory that is not made yet.
#include "platform/disk_space.h"

#include <sys/statvfs.h>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

using DiskSpace = DosTestDir;

TEST_F(DiskSpace, OfTheDirectoryOrTheNearestAboveIt) {
  struct statvfs fs;
  ASSERT_EQ(::statvfs(root_.c_str(), &fs), 0);
  const std::uint64_t expected = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
  std::uint64_t bytes = 0;
  ASSERT_EQ(dos::FreeSpace("D:\\", bytes), dos::Ok);
  // Others write on the same disk meanwhile: near, not equal.
  EXPECT_NEAR(static_cast<double>(bytes), static_cast<double>(expected), 64.0 * 1024 * 1024);
  bytes = 0;
  EXPECT_EQ(dos::FreeSpace("D:\\NOT\\MADE\\YET\\", bytes), dos::Ok);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(dos::FreeSpace("E:\\BACKUP\\", bytes), dos::InvalidDrive);
}

}  // namespace
