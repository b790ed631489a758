// SPDX-License-Identifier: MIT
// Tests of the configuration record: the defaults byte by byte, loading and
// saving "QmBackup.Cfg" unchanged, and the stops for missing and damaged
// files (their exact notices are checked against the built program).
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <filesystem>
#include <string>
#include <vector>

#include "config/backup_config.h"
#include "config_test_dir.h"

namespace {

std::vector<std::uint8_t> Image(const BackupConfig& c) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&c);
  return std::vector<std::uint8_t>(p, p + sizeof c);
}

// The record a new configuration must be, laid out by hand from its offsets.
std::vector<std::uint8_t> ExpectedDefaults(std::string_view hostPath) {
  std::vector<std::uint8_t> rec(522, 0);
  rec[0] = 14;
  PutText(rec, 1, hostPath);
  PutText(rec, 82, "C:\\QMBackup\\");
  rec[163] = 0;   // dated backups off
  rec[164] = 0;   // no purge
  rec[165] = 1;   // archiver row 1
  PutText(rec, 166, std::string(hostPath) + "Archive\\");
  rec[247] = 1;   // fades on
  for (int n = 0; n < 8; ++n) {
    rec[248 + n] = 1;
    PutText(rec, 256 + 13 * n, "*.*");
  }
  return rec;  // both extra paths empty
}

struct DefaultCase {
  const char* Name;
  const char* Quillmar;   // nullptr: not set
  const char* HostPath;   // expected
};

// The case's name in test listings, rather than its bytes.
void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.Name; }

class DefaultConfigTest : public ConfigTestDir, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultConfigTest, BuildsTheNewRecordByteForByte) {
  MakeDirs("BBS");
  MakeFile("BBS/Quillmar.Exe");
  const DefaultCase& c = GetParam();
  if (c.Quillmar) ::setenv("QUILLMAR", c.Quillmar, 1);
  // Leftovers of an earlier record must not survive into the new one.
  std::memset(&Config, 0xA5, sizeof Config);
  DefaultConfig();
  EXPECT_EQ(Image(Config), ExpectedDefaults(c.HostPath));
}

INSTANTIATE_TEST_SUITE_P(
    Quillmar, DefaultConfigTest,
    ::testing::Values(DefaultCase{"Unset", nullptr, "C:\\Quillmar\\"},
                      DefaultCase{"Empty", "", "C:\\Quillmar\\"},
                      DefaultCase{"ExistingWithoutBackslash", "D:\\BBS", "D:\\BBS\\"},
                      DefaultCase{"ExistingWithBackslash", "D:\\BBS\\", "D:\\BBS\\"},
                      DefaultCase{"ExistingOtherCase", "d:\\bbs", "d:\\bbs\\"},
                      DefaultCase{"MissingDirectory", "D:\\Nowhere", "C:\\Quillmar\\"},
                      DefaultCase{"FileNotDirectory", "D:\\BBS\\Quillmar.Exe", "C:\\Quillmar\\"},
                      DefaultCase{"TooShortDot", ".", "C:\\Quillmar\\"},
                      DefaultCase{"DriveRootIsLongEnough", "D:", "D:\\"}),
    [](const ::testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.Name); });

TEST_F(ConfigTestDir, DefaultArchiverPathIsCutAtItsField) {
  // A 79-character home directory leaves room for only one more character.
  std::string dir = "D:\\" + std::string(75, 'h');
  MakeDirs(std::string(75, 'h'));
  ::setenv("QUILLMAR", dir.c_str(), 1);
  DefaultConfig();
  ASSERT_EQ(Config.HostPath.View(), dir + "\\");
  EXPECT_EQ(Config.ArchiverPath.View(), dir + "\\A");
}

// A record such as the editor leaves it: texts shorter than their fields
// with the leftovers of longer earlier values after them, a revision mark
// other than 14, and every boolean and number at a value of its own.
std::vector<std::uint8_t> WornRecord() {
  std::vector<std::uint8_t> rec(522);
  for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<std::uint8_t>('a' + i % 26);
  rec[0] = 9;
  PutText(rec, 1, "D:\\HOST\\");
  PutText(rec, 82, "D:\\BACK\\");
  rec[163] = 1;
  rec[164] = 30;
  rec[165] = 3;
  PutText(rec, 166, "");
  rec[247] = 0;
  for (int n = 0; n < 8; ++n) rec[248 + n] = static_cast<std::uint8_t>(n % 2);
  for (int n = 0; n < 8; ++n) PutText(rec, 256 + 13 * n, n == 7 ? "*.MSG" : "*.*");
  PutText(rec, 360, "D:\\DOORS\\");
  PutText(rec, 441, "");
  return rec;
}

TEST_F(ConfigTestDir, LoadThenSaveGivesBackTheSameBytes) {
  const std::vector<std::uint8_t> rec = WornRecord();
  WriteBytes("QmBackup.Cfg", rec);
  LoadConfig("QmBackup.Cfg");

  EXPECT_EQ(Config.ConfigRevision, 9);  // never tested, loaded like any other
  EXPECT_EQ(Config.HostPath.View(), "D:\\HOST\\");
  EXPECT_EQ(Config.BackupPath.View(), "D:\\BACK\\");
  EXPECT_EQ(Config.DatedBackups, 1);
  EXPECT_EQ(Config.DaysToKeep, 30);
  EXPECT_EQ(Config.ArchiverIndex, 3);
  EXPECT_TRUE(Config.ArchiverPath.Empty());
  EXPECT_EQ(Config.AreaEnabled[7], 1);
  EXPECT_EQ(Config.AreaMask[7].View(), "*.MSG");
  EXPECT_EQ(Config.ExtraPath1.View(), "D:\\DOORS\\");

  ASSERT_EQ(SaveConfig("QmBackup.Cfg"), 0);
  EXPECT_EQ(ReadBytes("QmBackup.Cfg"), rec);
  ASSERT_EQ(SaveConfig("D:\\Copy.Cfg"), 0);
  EXPECT_EQ(ReadBytes("Copy.Cfg"), rec);
  // Nothing but the two records is left in the directory.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(root_)) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST_F(ConfigTestDir, LongerFileGivesItsFirstRecord) {
  std::vector<std::uint8_t> rec = WornRecord();
  rec.resize(600, 0xEE);
  WriteBytes("QmBackup.Cfg", rec);
  LoadConfig("QmBackup.Cfg");
  rec.resize(522);
  EXPECT_EQ(Image(Config), rec);
}

TEST_F(ConfigTestDir, DamagedLengthBytesReadAsTheFieldCapacity) {
  std::vector<std::uint8_t> rec = WornRecord();
  rec[1] = 200;                 // HostPath holds at most 80
  rec[256 + 13 * 2] = 0xFF;     // the File mask at most 12
  WriteBytes("QmBackup.Cfg", rec);
  LoadConfig("QmBackup.Cfg");
  EXPECT_EQ(Config.HostPath.Length(), 80u);
  EXPECT_EQ(Config.HostPath.View(), std::string_view(reinterpret_cast<const char*>(&rec[2]), 80));
  EXPECT_EQ(Config.AreaMask[2].View().size(), 12u);
  // Appending stays inside the field.
  LString<255> name = MakeLString<255>(Config.HostPath.View());
  name.Append("Config.Qm");
  EXPECT_EQ(name.Length(), 89u);
  // The raw bytes go back as they were read.
  ASSERT_EQ(SaveConfig("QmBackup.Cfg"), 0);
  EXPECT_EQ(ReadBytes("QmBackup.Cfg"), rec);
}

TEST_F(ConfigTestDir, SaveIntoAMissingDirectoryFailsAndLeavesNothing) {
  DefaultConfig();
  EXPECT_NE(SaveConfig("D:\\NoSuchDir\\QmBackup.Cfg"), 0);
  EXPECT_FALSE(std::filesystem::exists(Host("NoSuchDir")));
}

using ConfigStopTest = ConfigTestDir;

TEST_F(ConfigStopTest, MissingFileEndsWithExitCode1) {
  EXPECT_EXIT(LoadConfig("QmBackup.Cfg"), ::testing::ExitedWithCode(1), "");
  MakeDirs("QmBackup.Cfg");  // a directory of that name is no configuration
  EXPECT_EXIT(LoadConfig("QmBackup.Cfg"), ::testing::ExitedWithCode(1), "");
}

TEST_F(ConfigStopTest, ShortFileEndsWithExitCode100) {
  for (std::size_t size : {0u, 1u, 165u, 521u}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> rec = WornRecord();
    rec.resize(size);
    WriteBytes("QmBackup.Cfg", rec);
    EXPECT_EXIT(LoadConfig("QmBackup.Cfg"), ::testing::ExitedWithCode(100), "");
  }
}

}  // namespace
