// SPDX-License-Identifier: MIT
// Tests of the private temporary directories: in a DOS directory, and in
// the system's temporary directory named by TMPDIR.
#include "platform/dos_temp.h"

#include <sys/stat.h>

#include <cstdlib>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

using DosTemp = DosTestDir;

TEST_F(DosTemp, InTheSystemTemporaryDirectory) {
  MakeDirs("tmp");
  const char* saved = std::getenv("TMPDIR");
  const std::string before = saved ? saved : "";
  ::setenv("TMPDIR", Host("tmp").c_str(), 1);
  LString<255> made{};
  ASSERT_EQ(dos::MakeSystemTempDir("qmb-test-", made), dos::Ok);
  EXPECT_EQ(std::string(made.View()).rfind("D:\\tmp\\qmb-test-", 0), 0u) << made.View();
  std::string host;
  ASSERT_EQ(dos::ToHostPath(made.View(), host), dos::Ok);
  struct stat st;
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  MakeFile(host.substr(root_.size() + 1) + "/Probe.Zip");
  EXPECT_EQ(dos::RemoveTempDir(made.View()), dos::Ok);
  EXPECT_TRUE(std::filesystem::is_empty(Host("tmp")));
  if (saved) ::setenv("TMPDIR", before.c_str(), 1); else ::unsetenv("TMPDIR");
}

}  // namespace
