// SPDX-License-Identifier: MIT
// The private temporary directories: the run's own (made, held, told
// apart from a leftover, removed whole without following a link), and one
// in the system's temporary directory named by TMPDIR.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "dos_test_dir.h"
#include "platform/dos_error.h"
#include "platform/dos_temp.h"

namespace {

using DosTemp = DosTestDir;

// Follows one directory from creation through probe and hold to removal, so the order of the calls
// is what is tested. The DOS path that MakeTempDir returns feeds each later call, while stat looks
// at the same directory by its host name.
TEST_F(DosTemp, MadePrivateFreeUntilHeld) {
  LString<255> made{};
  ASSERT_EQ(dos::MakeTempDir("D:\\", "Qmb.Work.", made), dos::Ok);
  // Drops the three characters "D:\", since Host() wants a name relative to the drive's root.
  const std::string name(made.View().substr(3));
  EXPECT_EQ(name.substr(0, 9), "Qmb.Work.");
  // The 9 characters of the prefix and a suffix of 6 make 15.
  EXPECT_EQ(name.size(), 15u);
  struct stat st;
  ASSERT_EQ(::stat(Host(name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(dos::ProbeTempDir(made.View()), dos::Ok);  // nobody holds it yet
  // The hold outlasts the call, and it shows even to a probe from the same process.
  EXPECT_EQ(dos::HoldTempDir(made.View()), dos::Ok);
  EXPECT_EQ(dos::ProbeTempDir(made.View()), dos::LockViolation);
  EXPECT_EQ(dos::ProbeTempDir(made.View()), dos::LockViolation);  // a probe takes nothing away
  // Removal is expected to succeed while the directory is still held.
  EXPECT_EQ(dos::RemoveTree(made.View()), dos::Ok);
}

TEST_F(DosTemp, ProbeRefusesWhatIsNoPlainDirectoryOfOurs) {
  MakeDirs("Qmb.Work.real");
  MakeFile("Qmb.Work.file");
  ASSERT_EQ(::symlink(Host("Qmb.Work.real").c_str(), Host("Qmb.Work.link").c_str()), 0);
  // The link leads to a directory of our own, so the refusal is for the link itself and not for
  // what it names.
  EXPECT_EQ(dos::ProbeTempDir("D:\\Qmb.Work.link"), dos::AccessDenied);
  EXPECT_EQ(dos::ProbeTempDir("D:\\Qmb.Work.file"), dos::PathNotFound);
  EXPECT_EQ(dos::ProbeTempDir("D:\\Qmb.Work.none"), dos::PathNotFound);
  if (::geteuid() == 0) {  // only root can give a directory away
    ASSERT_EQ(::chown(Host("Qmb.Work.real").c_str(), 65534, 65534), 0);
    // A real directory this time, refused only because its owner is now another user.
    EXPECT_EQ(dos::ProbeTempDir("D:\\Qmb.Work.real"), dos::AccessDenied);
  }
}

// One link names a directory and the other a file, at different depths, because following either
// kind would reach into "outside".
TEST_F(DosTemp, RemoveTreeGoesDeepAndFollowsNoLink) {
  MakeDirs("outside");
  MakeFile("outside/keep.txt", "keep");
  MakeDirs("w/a/b/c");
  MakeFile("w/zi12345");
  MakeFile("w/a/ARJTEMP.$00");
  MakeFile("w/a/b/c/deep.txt");
  ASSERT_EQ(::symlink(Host("outside").c_str(), Host("w/a/out").c_str()), 0);
  ASSERT_EQ(::symlink(Host("outside/keep.txt").c_str(), Host("w/keep.lnk").c_str()), 0);
  EXPECT_EQ(dos::RemoveTree("D:\\w"), dos::Ok);
  EXPECT_FALSE(std::filesystem::exists(Host("w")));
  // Slurp gives an empty string for a missing file, so this one comparison catches both a deleted
  // and an emptied keep.txt.
  EXPECT_EQ(Slurp("outside/keep.txt"), "keep");
}

// Here the link is the top of the tree rather than an entry in it. It gets AccessDenied, which
// tells it apart from a name that is not there at all.
TEST_F(DosTemp, RemoveTreeRefusesALinkNamedAsTheDirectory) {
  MakeDirs("outside");
  MakeFile("outside/keep.txt", "keep");
  ASSERT_EQ(::symlink(Host("outside").c_str(), Host("w").c_str()), 0);
  EXPECT_EQ(dos::RemoveTree("D:\\w"), dos::AccessDenied);
  EXPECT_EQ(Slurp("outside/keep.txt"), "keep");
  EXPECT_EQ(dos::RemoveTree("D:\\none"), dos::PathNotFound);
}

TEST_F(DosTemp, InTheSystemTemporaryDirectory) {
  MakeDirs("tmp");
  const char* saved = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the text getenv points to. After that the pointer
  // serves only to tell an unset TMPDIR from an empty one.
  const std::string before = saved ? saved : "";
  ::setenv("TMPDIR", Host("tmp").c_str(), 1);
  LString<255> made{};
  ASSERT_EQ(dos::MakeSystemTempDir("qmb-test-", made), dos::Ok);
  // C: may cover this directory too, but D: is the longer prefix and so names it. rfind with
  // position 0 tests the start of the string only, as the suffix varies.
  EXPECT_EQ(std::string(made.View()).rfind("D:\\tmp\\qmb-test-", 0), 0u) << made.View();
  std::string host;
  ASSERT_EQ(dos::ToHostPath(made.View(), host), dos::Ok);
  struct stat st;
  ASSERT_EQ(::stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // MakeFile puts the root in front again, so the root and its slash are cut off: with a root of
  // 19 characters, substr(20) leaves "tmp/qmb-test-..." to work with.
  MakeFile(host.substr(root_.size() + 1) + "/Probe.Zip");
  EXPECT_EQ(dos::RemoveTempDir(made.View()), dos::Ok);
  EXPECT_TRUE(std::filesystem::is_empty(Host("tmp")));
  if (saved) ::setenv("TMPDIR", before.c_str(), 1); else ::unsetenv("TMPDIR");
}

}  // namespace
