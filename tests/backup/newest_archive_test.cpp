// SPDX-License-Identifier: MIT
// The combined archive a run replaces and the backup set, in a real
// temporary backup directory: found however long the backup path, never a
// symlink, and with dated backups the newest dated archive.
#include "backup/newest_archive.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_fs.h"

namespace fs = std::filesystem;

namespace {

class PreviousArchiveTest : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-previous.XXXXXX";
    Dir = mkdtemp(tmpl);
    ::setenv("QMB_DRIVE_D", Dir.c_str(), 1);
    dos::ResetDosView();
  }
  void TearDown() override {
    ::unsetenv("QMB_DRIVE_D");
    dos::ResetDosView();
    fs::remove_all(Dir);
  }
  void Touch(const fs::path& p, long seconds = 1700000000) {
    std::ofstream(p) << "x";
    const struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes(p.c_str(), times);
  }
};

TEST_F(PreviousArchiveTest, FoundHoweverLongTheBackupPath) {
  const std::string sub(70, 'b');  // "D:\bbb...\QMBackup.Zip" is longer than a DOS path
  fs::create_directory(Dir / sub);
  Touch(Dir / sub / "QMBackup.Zip");
  const std::string dosDir = "D:\\" + sub + "\\";
  EXPECT_EQ(PreviousCombinedArchive(dosDir, "QMBackup", ArchiveExt("Zip"), false), dosDir + "QMBackup.Zip");
  EXPECT_EQ(PreviousCombinedArchive(dosDir, "Nightly", ArchiveExt("Zip"), false), "") << "none of that name";
  Touch(Dir / sub / "QMB-0101.Arj");
  EXPECT_EQ(BackupSetArchives(dosDir), (std::vector<std::string>{dosDir + "QMB-0101.Arj", dosDir + "QMBackup.Zip"}));
}

TEST_F(PreviousArchiveTest, ASymlinkIsNoBackup) {
  Touch(Dir / "Elsewhere.Zip");
  fs::create_symlink(Dir / "Elsewhere.Zip", Dir / "QMBackup.Zip");
  EXPECT_EQ(PreviousCombinedArchive("D:\\", "QMBackup", ArchiveExt("Zip"), false), "");
}

TEST_F(PreviousArchiveTest, DatedBackupsReplaceTheNewestDatedArchive) {
  Touch(Dir / "QMB-0101.Zip", 1700000000);
  Touch(Dir / "QMB-0102.Zip", 1700086400);
  Touch(Dir / "QMBackup.Zip", 1700172800);  // not a dated one
  EXPECT_EQ(PreviousCombinedArchive("D:\\", "QMB-0103", ArchiveExt("Zip"), true), "D:\\QMB-0102.Zip");
}

}  // namespace
