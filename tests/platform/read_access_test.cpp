// SPDX-License-Identifier: MIT
// Tests of the read permission asked of a directory's files without
// opening them, as an ordinary user (root may read anything).
#include "platform/read_access.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

using ReadAccessTest = DosTestDir;

TEST_F(ReadAccessTest, AsTheArchiverWouldOpenThem) {
  MakeDirs("Data");
  MakeFile("Data/Users.Dat");
  MakeFile("Data/Secret.Dat");
  ::chmod(Host("Data/Secret.Dat").c_str(), 0);
  ::chmod(root_.c_str(), 0755);
  std::filesystem::create_symlink("Secret.Dat", Host("Data/Link.Dat"));
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    const dos::ReadAccess access("D:\\DATA\\");
    int failures = access.Error() != dos::Ok;
    failures += !access.MayRead("Users.Dat");
    failures += access.MayRead("Secret.Dat");
    failures += access.MayRead("Link.Dat");  // the link's target counts
    failures += access.MayRead("Missing.Dat");
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ReadAccessTest, DirectoryThatCannotBeOpened) {
  const dos::ReadAccess missing("D:\\MISSING\\");
  EXPECT_EQ(missing.Error(), dos::PathNotFound);
  EXPECT_FALSE(missing.MayRead("anything"));
  EXPECT_EQ(dos::ReadAccess("E:\\").Error(), dos::InvalidDrive);
}

}  // namespace
