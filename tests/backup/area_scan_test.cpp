// SPDX-License-Identifier: MIT
// area_scan_test.cpp: an area seen as the archiver will take it, over a
// real directory: files by mask in name order with their stamps, what is
// left out and why, the errors of a directory that cannot be searched.
#include "backup/area_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "config/backup_names.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace {

struct AreaDir : ::testing::Test {
  std::string root;
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-scan.XXXXXX";
    root = mkdtemp(tmpl);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + root + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }
  void File(const std::string& name, const std::string& body) { std::ofstream(root + "/" + name) << body; }
  std::string Dir() const { return root + "/"; }
};

TEST_F(AreaDir, FilesByMaskInNameOrderAndWhatIsLeftOut) {
  File("b.dat", "12345");
  File("A.DAT", "1");
  File("notes.txt", "xx");
  File("Main.Zip", "the host's");  // named like an area archive: a host file all the same
  File("QMBackup.Zip", "own");
  mkdir((root + "/Sub.Dat").c_str(), 0755);
  mkdir((root + "/Qmb.Work.a1B2c3").c_str(), 0700);  // a run's work directory: own, not a subdirectory
  mkfifo((root + "/pipe.dat").c_str(), 0644);
  ASSERT_EQ(symlink("gone", (root + "/dead.dat").c_str()), 0);
  ASSERT_EQ(symlink("b.dat", (root + "/link.dat").c_str()), 0);  // a link to a file is a file

  AreaScan s = ScanArea(Dir(), "*.DAT");
  ASSERT_EQ(s.Error, 0);
  ASSERT_EQ(s.Files.size(), 3u);
  EXPECT_EQ(s.Files.Name(0), "A.DAT");
  EXPECT_EQ(s.Files.Name(1), "b.dat");
  EXPECT_EQ(s.Files.Name(2), "link.dat");
  EXPECT_EQ(s.Files.Stamp(1).Size, 5u);
  EXPECT_EQ(s.Bytes, 11u);
  EXPECT_EQ(s.Subdirs.Count, 1);
  EXPECT_EQ(s.Special.Count, 2);
  EXPECT_EQ(s.Special.First, (std::vector<std::string>{"dead.dat", "pipe.dat"}));

  AreaScan all = ScanArea(Dir(), "*.*", OwnFilePatterns(ArchiveExt("Zip"), "QMB-1222"));
  EXPECT_EQ(all.Own.Count, 2);
  EXPECT_EQ(all.Files.size(), 5u);
  EXPECT_EQ(all.Subdirs.Count, 1);
}

TEST_F(AreaDir, StampChangesWhenTheFileIsWritten) {
  File("log.txt", "a");
  AreaScan before = ScanArea(Dir(), "*.*");
  dos::FileStamp now{};
  ASSERT_EQ(dos::StampOf(root + "/log.txt", now), 0);
  EXPECT_EQ(now, before.Files.Stamp(0));
  File("log.txt", "ab");
  ASSERT_EQ(dos::StampOf(root + "/log.txt", now), 0);
  EXPECT_FALSE(now == before.Files.Stamp(0));
  EXPECT_EQ(dos::StampOf(root + "/none.txt", now), dos::FileNotFound);
}

TEST_F(AreaDir, DirectoryThatCannotBeSearched) {
  EXPECT_EQ(ScanArea(root + "/missing/", "*.*").Error, dos::PathNotFound);
  File("plain", "x");
  EXPECT_EQ(ScanArea(root + "/plain/", "*.*").Error, dos::PathNotFound);
  EXPECT_EQ(ScanArea("Q:\\", "*.*").Error, dos::InvalidDrive);
  mkdir((root + "/empty").c_str(), 0755);
  AreaScan e = ScanArea(root + "/empty/", "*.*");
  EXPECT_EQ(e.Error, 0);
  EXPECT_TRUE(e.Files.empty());
}

}  // namespace
