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

// Gives each test a directory of its own to fill with small scripts, and keeps the PATH of the
// process so that a test may replace it. Make() and TearDown() run shell commands that are
// themselves looked up in PATH, so a test creates its files before it sets PATH.
struct PathFixture : ::testing::Test {
  std::string root, savedPath;
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-hostprog.XXXXXX";
    root = mkdtemp(tmpl);
    const char* p = std::getenv("PATH");
    savedPath = p ? p : "";
  }
  void TearDown() override {
    // Restored first, because the shell below needs PATH to find rm.
    setenv("PATH", savedPath.c_str(), 1);
    std::string cmd = "rm -rf '" + root + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // Creates the script and its directory and returns the host path. The name must contain a slash,
  // as what precedes the last one becomes the directory: "a/tool" makes root/a and then the file
  // tool in it.
  std::string Make(const std::string& rel, mode_t mode) {
    std::string dir = root + "/" + rel.substr(0, rel.rfind('/'));
    std::string cmd = "mkdir -p '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::string path = root + "/" + rel;
    std::ofstream(path) << "#!/bin/sh\n";
    // A stream creates files without run bits, and chmod, unlike creation, is not cut down by the
    // umask.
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
  // The two unusable candidates, d and a, stand before b, so the search must go on past both. The
  // runnable one in c shows that it stops at the first match.
  setenv("PATH", (root + "/d:" + root + "/a:" + root + "/b:" + root + "/c").c_str(), 1);
  EXPECT_EQ(dos::FindHostProgram("tool"), b);
}

TEST_F(PathFixture, FallsBackToUsrBinAndBinThenEmpty) {
  setenv("PATH", (root + "/none").c_str(), 1);
  // /usr/bin is asked before /bin, so the expected answer depends on whether this host has sh
  // there.
  EXPECT_EQ(dos::FindHostProgram("sh"), access("/usr/bin/sh", X_OK) == 0 ? "/usr/bin/sh" : "/bin/sh");
  EXPECT_EQ(dos::FindHostProgram("no-such-program-here"), "");
  EXPECT_EQ(dos::FindHostProgram(""), "");
}

// PATH is left alone here: a name with a slash is only checked for being runnable, and a missing
// one gives the empty string.
TEST_F(PathFixture, NameWithSlashTakenAsItStands) {
  std::string t = Make("x/run", 0755);
  EXPECT_EQ(dos::FindHostProgram(t), t);
  EXPECT_EQ(dos::FindHostProgram(root + "/x/missing"), "");
}

TEST_F(PathFixture, WrapperThatOnlyStartsAProgramIsSeenThrough) {
  const std::string real = Make("lib/7z", 0755);
  // Writes straight into the root, which exists, so no directory is made. The stream truncates, so
  // each case replaces the wrapper of the one before.
  auto script = [&](const std::string& name, const std::string& text, mode_t mode = 0755) {
    const std::string path = root + "/" + name;
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
    return path;
  };
  // Each refused text departs from the accepted form in one point. Skipping such a wrapper would
  // lose a setting or an argument, or lead to a path that is not literal, absolute and runnable.
  struct Case {
    const char* What;
    std::string Text;
    bool SeenThrough;
  } cases[] = {
      {"the p7zip-full wrapper", "#! /bin/sh\nexec " + real + " \"$@\"\n", true},
      {"without the blank or the last line feed", "#!/bin/sh\nexec " + real + " \"$@\"", true},
      {"one more command", "#! /bin/sh\nexport LC_ALL=C\nexec " + real + " \"$@\"\n", false},
      {"other arguments", "#! /bin/sh\nexec " + real + " -y \"$@\"\n", false},
      {"a path the shell would expand", "#! /bin/sh\nexec $HOME/7z \"$@\"\n", false},
      {"a relative path", "#! /bin/sh\nexec lib/7z \"$@\"\n", false},
      {"another shell", "#! /bin/bash\nexec " + real + " \"$@\"\n", false},
      {"a program that cannot run", "#! /bin/sh\nexec " + root + "/missing \"$@\"\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string path = script("wrapper", c.Text);
    // A wrapper that is not seen through comes back as its own path, so the caller still has a
    // program to run.
    EXPECT_EQ(dos::DirectProgram(path), c.SeenThrough ? real : path);
  }
  EXPECT_EQ(dos::DirectProgram(real), real);  // a script of its own: itself
  EXPECT_EQ(dos::DirectProgram(""), "");
}

}  // namespace
