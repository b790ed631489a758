// SPDX-License-Identifier: MIT
// Tests of the sysop-log entry: the seven lines byte for byte, the date and
// time texts, the frame that keeps its width, the append to a real file
// with its end-of-file-mark rule, and the run-time error stops.
#include "maint/sysop_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "config/host_config.h"
#include "maint_test_dir.h"

namespace {

const std::string Pad(16, ' ');
const std::string Dashes(47, '\xC4');

// The entry of 10 March 1997, 13:05:09, written out from the record layout.
const std::string Entry1997 =
    "\r\n" +
    Pad + "`08\xDA" + Dashes + "\xBF\r\n" +
    Pad + "`08\xB3" "                `0BQuillmar Backup                `08\xB3\r\n" +
    Pad + "`08\xB3`03-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-`08\xB3\r\n" +
    Pad + "`08\xB3   `0FSystem backed up on 03/10/97 at 01:05:09p   `08\xB3\r\n" +
    Pad + "`08\xC0" + Dashes + "\xD9`07\r\n" +
    "\r\n";

const ClockRec March1997{1997, 3, 10, 13, 5, 9};

std::string Text(const SysopLogEntry& e) { return std::string(e.Bytes, e.Len); }

// The lines of an entry with the colour codes taken out.
std::vector<std::string> VisibleLines(const std::string& entry) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (entry[i] == '`') { i += 2; continue; }
    if (entry[i] == '\r' && i + 1 < entry.size() && entry[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    line += entry[i];
  }
  EXPECT_TRUE(line.empty()) << "text after the last line end";
  return lines;
}

TEST(SysopLogTextTest, EntryOfTenthOfMarch1997ByteForByte) {
  ASSERT_EQ(Entry1997.size(), 375u);
  EXPECT_EQ(Text(BuildSysopLogEntry(March1997, false)), Entry1997);
}

TEST(SysopLogTextTest, DateTexts) {
  struct Case { std::uint16_t y, m, d; const char* text; } cases[] = {
      {1997, 3, 10, "03/10/97"}, {2000, 1, 1, "01/01/00"}, {1999, 12, 31, "12/31/99"},
      {2038, 1, 19, "01/19/38"}, {2107, 11, 5, "11/05/07"},
  };
  for (const Case& c : cases) EXPECT_EQ(SysopLogDate(c.y, c.m, c.d).View(), c.text);
}

TEST(SysopLogTextTest, TimeTextsOnTheTwelveHourClock) {
  struct Case { std::uint16_t h, m, s; const char* text; } cases[] = {
      {0, 5, 9, "00:05:09a"},   {0, 0, 0, "00:00:00a"},   {9, 30, 0, "09:30:00a"},
      {11, 59, 59, "11:59:59a"}, {12, 0, 0, "12:00:00a"}, {12, 59, 59, "12:59:59a"},
      {13, 5, 9, "01:05:09p"},  {22, 0, 0, "10:00:00p"},  {23, 59, 59, "11:59:59p"},
  };
  for (const Case& c : cases) EXPECT_EQ(SysopLogTime(c.h, c.m, c.s).View(), c.text);
}

// Whatever the moment and the outcome, the entry has 375 bytes and every
// framed line keeps 47 columns between its borders.
TEST(SysopLogTextTest, FrameKeepsItsWidth) {
  const ClockRec moments[] = {{1997, 3, 10, 13, 5, 9}, {2000, 1, 1, 0, 0, 0}, {2099, 12, 31, 23, 59, 59}};
  for (const ClockRec& now : moments)
    for (bool failed : {false, true}) {
      const std::string entry = Text(BuildSysopLogEntry(now, failed));
      EXPECT_EQ(entry.size(), SysopLogEntrySize);
      const std::vector<std::string> lines = VisibleLines(entry);
      ASSERT_EQ(lines.size(), 7u);
      EXPECT_EQ(lines[0], "");
      EXPECT_EQ(lines[6], "");
      for (int n = 1; n <= 5; ++n) EXPECT_EQ(lines[n].size(), 16u + 1 + 47 + 1) << "line " << n + 1;
    }
}

// A failed backup says so in line 5, in light red; the rest is the same.
TEST(SysopLogTextTest, FailedBackupEntry) {
  const std::string failed = Text(BuildSysopLogEntry(March1997, true));
  const std::string line5 = Pad + "`08\xB3   `0CBackup FAILED on 03/10/97 at 01:05:09p      `08\xB3\r\n";
  std::string want = Entry1997;
  const std::size_t at = want.find(Pad + "`08\xB3   `0F");
  ASSERT_NE(at, std::string::npos);
  want.replace(at, line5.size(), line5);
  EXPECT_EQ(failed, want);
}

class SysopLogFileTest : public DosTestDir {
 protected:
  void SetUp() override {
    DosTestDir::SetUp();
    MakeDirs("Bbs/Logs");
    host_ = HostConfig{};
    host_.LogsPath.Assign("D:\\BBS\\LOGS\\");
  }
  std::string Log() const { return Slurp("Bbs/Logs/Sysop.Log"); }
  HostConfig host_;
};

TEST_F(SysopLogFileTest, AppendsWithTheEndOfFileMarkRule) {
  const std::string tail(200, 'y');
  struct Case { const char* what; std::string before, kept; } cases[] = {
      {"empty file", "", ""},
      {"text", "Caller logged off\r\n", "Caller logged off\r\n"},
      {"ends in a mark", "Caller\r\n\x1A", "Caller\r\n"},
      {"text after a mark", "Caller\r\n\x1Agarbage", "Caller\r\n"},
      {"two marks: cut at the first", "a\x1A" "b\x1A", "a"},
      {"mark before the last 128 bytes", "a\x1A" + tail, "a\x1A" + tail},
  };
  for (const Case& c : cases) {
    MakeFile("Bbs/Logs/Sysop.Log", c.before);
    WriteSysopLog(host_, false, March1997);
    EXPECT_EQ(Log(), c.kept + Entry1997) << c.what;
  }
}

TEST_F(SysopLogFileTest, TwoRunsGiveTwoEntries) {
  MakeFile("Bbs/Logs/Sysop.Log", "");
  WriteSysopLog(host_, false, March1997);
  WriteSysopLog(host_, false, ClockRec{1997, 3, 11, 0, 5, 9});
  std::string second = Entry1997;
  second.replace(second.find("03/10/97 at 01:05:09p"), 21, "03/11/97 at 00:05:09a");
  EXPECT_EQ(Log(), Entry1997 + second);
}

// The run's own clock reading goes into Clock and into the entry.
TEST_F(SysopLogFileTest, EntryOfTheSystemClock) {
  MakeFile("Bbs/Logs/Sysop.Log", "");
  Clock = ClockRec{};
  WriteSysopLog(host_, false);
  EXPECT_GE(Clock.Year, 2000);
  EXPECT_EQ(Log(), Text(BuildSysopLogEntry(Clock, false)));
}

// A logs directory of the full 79 characters: the entry goes to its
// "Sysop.Log", not to the name that a cut at 79 characters would give.
TEST_F(SysopLogFileTest, LongLogsDirectory) {
  const std::string sub = std::string(60, 'l') + "/0123456789";
  MakeDirs("Bbs/" + sub);
  host_.LogsPath.Assign("D:\\BBS\\" + std::string(60, 'l') + "\\0123456789\\");
  ASSERT_EQ(host_.LogsPath.Length(), 79u);
  MakeFile("Bbs/" + sub + "/Sysop.Log", "");
  MakeFile("Bbs/" + sub + "/S", "decoy");
  MakeFile("Bbs/" + sub + "/Sysop.L", "decoy");
  WriteSysopLog(host_, false, March1997);
  EXPECT_EQ(Slurp("Bbs/" + sub + "/Sysop.Log"), Entry1997);
  EXPECT_EQ(Slurp("Bbs/" + sub + "/S"), "decoy");
}

using SysopLogDeathTest = SysopLogFileTest;

TEST_F(SysopLogDeathTest, MissingLogIsNeverCreated) {
  EXPECT_EXIT(WriteSysopLog(host_, false, March1997), ::testing::ExitedWithCode(2), "Runtime error 2");
  EXPECT_FALSE(std::filesystem::exists(Host("Bbs/Logs/Sysop.Log")));
}

TEST_F(SysopLogDeathTest, MissingDirectory) {
  host_.LogsPath.Assign("D:\\BBS\\NOLOGS\\");
  EXPECT_EXIT(WriteSysopLog(host_, false, March1997), ::testing::ExitedWithCode(3), "Runtime error 3");
  EXPECT_FALSE(std::filesystem::exists(Host("Bbs/NoLogs")));
}

TEST_F(SysopLogDeathTest, ReadOnlyLog) {
  MakeFile("Bbs/Logs/Sysop.Log", "old\r\n");
  ASSERT_EQ(::chmod(Host("Bbs/Logs/Sysop.Log").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Host("").c_str(), 0755), 0);
  EXPECT_EXIT((BecomeOrdinaryUser(), WriteSysopLog(host_, false, March1997)), ::testing::ExitedWithCode(5),
              "Runtime error 5");
  EXPECT_EQ(Log(), "old\r\n");
}

// A disk that cannot take the whole entry: the log keeps what it held, with
// no torn entry. The limit on the file size stands in for the full disk.
TEST_F(SysopLogDeathTest, FullDisk) {
  MakeFile("Bbs/Logs/Sysop.Log", "old\r\n");
  const auto fillUp = [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {105, 105};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    WriteSysopLog(host_, false, March1997);
  };
  EXPECT_EXIT(fillUp(), ::testing::ExitedWithCode(101), "Runtime error 101");
  EXPECT_EQ(Log(), "old\r\n");
}

}  // namespace
