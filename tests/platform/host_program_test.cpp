// SPDX-License-Identifier: MIT
// host_program_test.cpp: the host program search over a PATH of real
// directories.
#include "platform/host_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct PathFixture : ::testing::Test {
  std::string root, savedPath;
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-hostprog.XXXXXX";
    root = mkdtemp(tmpl);
    const char* p = std::getenv("PATH");
    savedPath = p ? p : "";
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    std::string cmd = "rm -rf '" + root + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::string Make(const std::string& rel, mode_t mode) {
    std::string dir = root + "/" + rel.substr(0, rel.rfind('/'));
    std::string cmd = "mkdir -p '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string path = root + "/" + rel;
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), mode);
    return path;
  }
};

TEST_F(PathFixture, FirstRunnableFileAlongPathWins) {
  Make("a/tool", 0644);                         // no run bit: passed over
  std::string b = Make("b/tool", 0755);
  Make("c/tool", 0755);
  mkdir((root + "/d").c_str(), 0755);
  mkdir((root + "/d/tool").c_str(), 0755);       // a directory of that name: passed over
  setenv("PATH", (root + "/d:" + root + "/a:" + root + "/b:" + root + "/c").c_str(), 1);
  EXPECT_EQ(dos::FindHostProgram("tool"), b);
}

TEST_F(PathFixture, FallsBackToUsrBinAndBinThenEmpty) {
  setenv("PATH", (root + "/none").c_str(), 1);
  EXPECT_EQ(dos::FindHostProgram("sh"), access("/usr/bin/sh", X_OK) == 0 ? "/usr/bin/sh" : "/bin/sh");
  EXPECT_EQ(dos::FindHostProgram("no-such-program-here"), "");
  EXPECT_EQ(dos::FindHostProgram(""), "");
}

TEST_F(PathFixture, NameWithSlashTakenAsItStands) {
  std::string t = Make("x/run", 0755);
  EXPECT_EQ(dos::FindHostProgram(t), t);
  EXPECT_EQ(dos::FindHostProgram(root + "/x/missing"), "");
}

}  // namespace
