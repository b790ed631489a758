// SPDX-License-Identifier: MIT
// Tests of the host's record: the seven directories at their offsets, the
// file found under the configured home directory, and the stops for a
// missing or cut "Config.Qm".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/backup_config.h"
#include "config/host_config.h"
#include "config_test_dir.h"

namespace {

// A host record as the host package writes it: its own bytes everywhere,
// the seven directories at their offsets.
std::vector<std::uint8_t> HostRecord() {
  std::vector<std::uint8_t> rec(7076);
  for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<std::uint8_t>(i * 7 + 3);
  PutText(rec, 2, "D:\\BBS\\DATA\\");
  PutText(rec, 82, "D:\\BBS\\TEXT\\");
  PutText(rec, 162, "D:\\BBS\\LANG\\");
  PutText(rec, 242, "D:\\BBS\\MENU\\");
  PutText(rec, 322, "D:\\BBS\\LOGS\\");
  PutText(rec, 402, "");
  PutText(rec, 804, "D:\\BBS\\FILES\\");
  return rec;
}

class HostConfigTest : public ConfigTestDir {
 protected:
  void SetUp() override {
    ConfigTestDir::SetUp();
    MakeDirs("BBS");
    Config.HostPath.Assign("D:\\BBS\\");
  }
};

TEST_F(HostConfigTest, ReadsTheSevenDirectoriesAtTheirOffsets) {
  const std::vector<std::uint8_t> rec = HostRecord();
  WriteBytes("BBS/Config.Qm", rec);
  LoadHostConfig();
  EXPECT_EQ(HostCfg.DataPath.View(), "D:\\BBS\\DATA\\");
  EXPECT_EQ(HostCfg.TextPath.View(), "D:\\BBS\\TEXT\\");
  EXPECT_EQ(HostCfg.LangPath.View(), "D:\\BBS\\LANG\\");
  EXPECT_EQ(HostCfg.MenuPath.View(), "D:\\BBS\\MENU\\");
  EXPECT_EQ(HostCfg.LogsPath.View(), "D:\\BBS\\LOGS\\");
  EXPECT_TRUE(HostCfg.MsgsPath.Empty());
  EXPECT_EQ(HostCfg.FilePath.View(), "D:\\BBS\\FILES\\");
  EXPECT_EQ(std::memcmp(&HostCfg, rec.data(), rec.size()), 0);
}

TEST_F(HostConfigTest, DefaultHomeDirectoryIsWhereTheFileIsRead) {
  // C:\Quillmar\Config.Qm, with drive C: mapped into the test directory.
  MakeDirs("c/Quillmar");
  WriteBytes("c/Quillmar/Config.Qm", HostRecord());
  ::setenv("QMB_DRIVE_C", Host("c").c_str(), 1);
  dos::ResetDosView();
  DefaultConfig();
  ASSERT_EQ(Config.HostPath.View(), "C:\\Quillmar\\");
  LoadHostConfig();
  EXPECT_EQ(HostCfg.LogsPath.View(), "D:\\BBS\\LOGS\\");
}

TEST_F(HostConfigTest, DamagedLengthBytesStayInsideTheirFields) {
  std::vector<std::uint8_t> rec = HostRecord();
  rec[2] = 0xFF;
  WriteBytes("BBS/Config.Qm", rec);
  LoadHostConfig();
  EXPECT_EQ(HostCfg.DataPath.Length(), 79u);
  LString<255> log = MakeLString<255>(HostCfg.LogsPath.View());
  log.Append("Sysop.Log");
  EXPECT_EQ(log.View(), "D:\\BBS\\LOGS\\Sysop.Log");
}

TEST_F(HostConfigTest, FilePathHoldsAsManyCharactersAsItsLengthByteGives) {
  // The file area's directory has no fixed width in the record: a long
  // Linux path must reach the archiver whole, not cut at 79 characters.
  const std::string longPath = "D:\\" + std::string(102, 'f') + "\\UPLOADS\\";
  std::vector<std::uint8_t> rec = HostRecord();
  rec[804] = static_cast<std::uint8_t>(longPath.size());
  std::copy(longPath.begin(), longPath.end(), rec.begin() + 805);
  WriteBytes("BBS/Config.Qm", rec);
  LoadHostConfig();
  EXPECT_EQ(longPath.size(), 114u);
  EXPECT_EQ(HostCfg.FilePath.View(), longPath);
}

using HostConfigStopTest = HostConfigTest;

TEST_F(HostConfigStopTest, MissingFileEndsWithExitCode1) {
  EXPECT_EXIT(LoadHostConfig(), ::testing::ExitedWithCode(1), "");
  MakeDirs("BBS/Config.Qm");
  EXPECT_EXIT(LoadHostConfig(), ::testing::ExitedWithCode(1), "");
}

TEST_F(HostConfigStopTest, ShortFileEndsWithExitCode100) {
  for (std::size_t size : {0u, 522u, 7075u}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> rec = HostRecord();
    rec.resize(size);
    WriteBytes("BBS/Config.Qm", rec);
    EXPECT_EXIT(LoadHostConfig(), ::testing::ExitedWithCode(100), "");
  }
}

}  // namespace
