// SPDX-License-Identifier: MIT
// Tests of the purge of old dated archives and of the date arithmetic: the
// day and seconds counts against the standard library's calendar for every
// day a DOS time stamp can carry, and purges over real files whose times
// are set in local time, before and after January 2038.
#include "maint/purge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/backup_config.h"
#include "maint_test_dir.h"
#include "runtime/globals.h"

namespace {

namespace chr = std::chrono;

TEST(DayNumberTest, FixedPoints) {
  struct Case { int y, m, d; std::int32_t jdn; } cases[] = {
      {1970, 1, 1, 2440588}, {2000, 2, 29, 2451604}, {2000, 3, 1, 2451605},
      {1980, 1, 1, 2444240}, {1900, 3, 1, 2415080}, {2038, 1, 19, 2465443},
  };
  for (const Case& c : cases) EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.jdn) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_EQ(UnixSeconds({1970, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(UnixSeconds({1980, 1, 1, 0, 0, 0}), 315532800);
  EXPECT_EQ(UnixSeconds({1997, 3, 10, 23, 59, 58}) - UnixSeconds({1997, 3, 10, 0, 0, 0}), 86398);
  // Past the end of signed 32-bit seconds.
  EXPECT_EQ(UnixSeconds({2038, 1, 19, 3, 14, 8}), std::int64_t{2147483648});
  EXPECT_EQ(UnixSeconds({2107, 12, 31, 23, 59, 58}), std::int64_t{4354819198});
}

// Every day from 1980 to 2107 against std::chrono's civil calendar, the
// first and the last second of the day included.
TEST(DayNumberTest, EveryDayOfTheDosRangeMatchesTheCivilCalendar) {
  const chr::sys_days first = chr::year{1980} / 1 / 1, last = chr::year{2107} / 12 / 31;
  int days = 0;
  for (chr::sys_days day = first; day <= last; day += chr::days{1}, ++days) {
    const chr::year_month_day ymd{day};
    const auto y = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
    const auto m = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
    const auto d = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
    const std::int64_t since1970 = day.time_since_epoch().count();
    ASSERT_EQ(DayNumber(y, m, d), 2440588 + since1970) << y << "-" << m << "-" << d;
    ASSERT_EQ(UnixSeconds({y, m, d, 0, 0, 0}), since1970 * 86400) << y << "-" << m << "-" << d;
    ASSERT_EQ(UnixSeconds({y, m, d, 23, 59, 59}), since1970 * 86400 + 86399) << y << "-" << m << "-" << d;
  }
  EXPECT_EQ(days, 46751);  // 128 years, 31 of them leap years (2100 is not)
}

TEST(UnpackDosTimeTest, Fields) {
  // 10 March 1997 13:05:08: date (17 << 9 | 3 << 5 | 10), time (13 << 11 | 5 << 5 | 4).
  DateTimeRec dt = UnpackDosTime((17u << 9 | 3u << 5 | 10u) << 16 | (13u << 11 | 5u << 5 | 4u));
  EXPECT_EQ(dt.Year, 1997); EXPECT_EQ(dt.Month, 3); EXPECT_EQ(dt.Day, 10);
  EXPECT_EQ(dt.Hour, 13); EXPECT_EQ(dt.Min, 5); EXPECT_EQ(dt.Sec, 8);
  dt = UnpackDosTime(0xFFFFBF7Du);  // the last stamp: 2107-12-31 23:59:58 (bits past 12/31 unused)
  EXPECT_EQ(dt.Year, 2107); EXPECT_EQ(dt.Hour, 23); EXPECT_EQ(dt.Min, 59); EXPECT_EQ(dt.Sec, 58);
  dt = UnpackDosTime(0x00210000u);  // 1980-01-01 00:00:00
  EXPECT_EQ(UnixSeconds(dt), 315532800);
}

class PurgeTest : public DosTestDir {
 protected:
  void SetUp() override {
    DosTestDir::SetUp();
    MakeDirs("Backups");
    config_ = BackupConfig{};
    config_.BackupPath.Assign("D:\\BACKUPS\\");  // the case of the directory differs
  }
  void Dated(const std::string& name, int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
    MakeFile("Backups/" + name, name);
    SetLocalMtime(Host("Backups/" + name), y, mo, d, h, mi, s);
  }
  std::set<std::string> Left() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Host("Backups")))
      names.insert(e.path().filename().string());
    return names;
  }
  BackupConfig config_;
};

// 10 March 1997, one day kept: the cutoff is 9 March 00:00:00.
TEST_F(PurgeTest, KeepsWhatTheRuleKeepsOnTenthOfMarch) {
  Dated("QMB-0308.ZIP", 1997, 3, 8, 23, 59, 58);  // before the cutoff: goes
  Dated("QMB-0309.ZIP", 1997, 3, 9, 0, 0, 0);     // on the cutoff: stays
  Dated("QMB-0310.ZIP", 1997, 3, 10, 6, 0, 0);    // today's archive
  Dated("QMB-1224.ZIP", 1997, 3, 10, 8, 0, 0);    // copied today: its name is old, its time is not
  Dated("QMB-0301", 1996, 1, 1);                  // no extension: a dated archive all the same
  Dated("QMB-0302.TXT", 1996, 1, 1);              // any extension
  Dated("QMB-abcd.ZIP", 1990, 1, 1);              // characters 5 to 8 not a number
  Dated("QMB-12.ZIP", 1990, 1, 1);                // characters 5 to 8 hold the dot
  Dated("QMB-.ZIP", 1990, 1, 1);                  // nothing behind "QMB-"
  Dated("QMBackup.ZIP", 1990, 1, 1);              // not matched by the pattern
  Dated("QMB-00001.ZIP", 1990, 1, 1);             // five characters: not matched
  Dated("Other.ZIP", 1990, 1, 1);
  MakeDirs("Backups/QMB-0303.ZIP");               // a directory is never a dated archive
  SetLocalMtime(Host("Backups/QMB-0303.ZIP"), 1990, 1, 1, 0, 0, 0);

  config_.DaysToKeep = 1;
  PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 15, 30, 0});

  EXPECT_EQ(Left(), (std::set<std::string>{"QMB-0309.ZIP", "QMB-0310.ZIP", "QMB-1224.ZIP", "QMB-abcd.ZIP",
                                           "QMB-12.ZIP", "QMB-.ZIP", "QMBackup.ZIP", "QMB-00001.ZIP",
                                           "Other.ZIP", "QMB-0303.ZIP"}));
}

// The age moves the cutoff by whole days; the time of day of "today" does
// not matter, and the cutoff is in the file's own local time.
TEST_F(PurgeTest, AgeInWholeDays) {
  struct Case { int keep; std::set<std::string> left; } cases[] = {
      {1, {"QMB-0309.ZIP", "QMB-0310.ZIP"}},
      {2, {"QMB-0308.ZIP", "QMB-0309.ZIP", "QMB-0310.ZIP"}},
      {30, {"QMB-0201.ZIP", "QMB-0308.ZIP", "QMB-0309.ZIP", "QMB-0310.ZIP"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Host("Backups"));
    MakeDirs("Backups");
    Dated("QMB-0201.ZIP", 1997, 2, 8, 0, 0, 0);  // 30 days before 10 March, exactly at its start
    Dated("QMB-0308.ZIP", 1997, 3, 8, 0, 0, 0);
    Dated("QMB-0309.ZIP", 1997, 3, 9, 0, 0, 0);
    Dated("QMB-0310.ZIP", 1997, 3, 10, 23, 59, 58);
    config_.DaysToKeep = static_cast<std::uint8_t>(c.keep);
    PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 23, 59, 59});
    EXPECT_EQ(Left(), c.left) << "days to keep " << c.keep;
  }
}

// Seconds in 64 bits: a purge in 2040 deletes what the rule names, and a
// file stamped after 2038 is not taken for an old one by a purge before it.
TEST_F(PurgeTest, AfterJanuary2038) {
  Dated("QMB-1231.ZIP", 2037, 12, 31, 23, 59, 58);
  Dated("QMB-0609.ZIP", 2040, 6, 9, 23, 59, 58);
  Dated("QMB-0610.ZIP", 2040, 6, 10, 0, 0, 0);
  Dated("QMB-0615.ZIP", 2040, 6, 15, 1, 0, 0);
  config_.DaysToKeep = 5;
  PurgeOldBackups(config_, DateTimeRec{2040, 6, 15, 0, 0, 0});
  EXPECT_EQ(Left(), (std::set<std::string>{"QMB-0610.ZIP", "QMB-0615.ZIP"}));

  config_.DaysToKeep = 30;
  PurgeOldBackups(config_, DateTimeRec{2037, 12, 1, 0, 0, 0});
  EXPECT_EQ(Left(), (std::set<std::string>{"QMB-0610.ZIP", "QMB-0615.ZIP"}));
}

// A read-only archive is left in place and the purge goes on with the next
// one (run as an ordinary user, since root may delete anything).
TEST_F(PurgeTest, ReadOnlyArchiveIsKeptAndThePurgeGoesOn) {
  Dated("QMB-0101.ZIP", 1996, 1, 1);
  Dated("QMB-0102.ZIP", 1996, 1, 2);
  Dated("QMB-0103.ZIP", 1996, 1, 3);
  Dated("QMB-0310.ZIP", 1997, 3, 10);  // today's, and so the newest
  ASSERT_EQ(::chmod(Host("Backups/QMB-0102.ZIP").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Host("").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(Host("Backups").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(Host("Backups/QMB-0101.ZIP").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(Host("Backups/QMB-0103.ZIP").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(Host("Backups/QMB-0310.ZIP").c_str(), 0666), 0);
  config_.DaysToKeep = 7;
  const int status = RunAsOrdinaryUser([&] { PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 0, 0, 0}); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Left(), (std::set<std::string>{"QMB-0102.ZIP", "QMB-0310.ZIP"}));
}

// The newest dated archive stays however old it is, so that a purge after
// nights without a backup never empties the directory; on a tie of time
// stamps every one of the newest stays. A symlink named like a dated archive
// is neither the newest (its target is newer) nor deleted.
TEST_F(PurgeTest, NewestIsNeverPurged) {
  struct Case { const char* what; std::set<std::string> laid, left; } cases[] = {
      {"one old archive", {"QMB-0101.ZIP"}, {"QMB-0101.ZIP"}},
      {"several", {"QMB-0101.ZIP", "QMB-0102.ZIP", "QMB-0103.ZIP"}, {"QMB-0103.ZIP"}},
      {"a tie", {"QMB-0101.ZIP", "QMB-0103.ZIP", "QMB-0203.ZIP"}, {"QMB-0103.ZIP", "QMB-0203.ZIP"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Host("Backups"));
    MakeDirs("Backups");
    for (const std::string& name : c.laid) {
      const int day = name == "QMB-0101.ZIP" ? 1 : name == "QMB-0102.ZIP" ? 2 : 3;  // 0103 and 0203 tie
      Dated(name, 1996, 1, day);
    }
    config_.DaysToKeep = 3;
    PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 0, 0, 0});
    EXPECT_EQ(Left(), c.left) << c.what;
  }

  std::filesystem::remove_all(Host("Backups"));
  MakeDirs("Backups");
  Dated("QMB-0101.ZIP", 1996, 1, 1);
  Dated("QMB-0102.ZIP", 1996, 1, 2);
  MakeFile("Elsewhere.Zip", "not a backup");
  SetLocalMtime(Host("Elsewhere.Zip"), 1997, 3, 10, 1, 0, 0);
  std::filesystem::create_symlink(Host("Elsewhere.Zip"), Host("Backups/QMB-0999.ZIP"));
  PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 0, 0, 0});
  EXPECT_EQ(Left(), (std::set<std::string>{"QMB-0102.ZIP", "QMB-0999.ZIP"}));
  EXPECT_TRUE(std::filesystem::exists(Host("Elsewhere.Zip")));
}

// A backup directory of the full 80 characters: the pattern and the names
// are used whole (DOS cut them at 79 and then searched for other names).
TEST_F(PurgeTest, LongBackupDirectory) {
  const std::string dir = "Backups/" + std::string(57, 'd') + "/0123456789";
  MakeDirs(dir);
  config_.BackupPath.Assign("D:\\BACKUPS\\" + std::string(57, 'd') + "\\0123456789\\");
  ASSERT_EQ(config_.BackupPath.Length(), 80u);
  MakeFile(dir + "/QMB-0301.ZIP");
  SetLocalMtime(Host(dir + "/QMB-0301.ZIP"), 1997, 3, 1, 0, 0, 0);
  MakeFile(dir + "/QMB-0310.ZIP");
  SetLocalMtime(Host(dir + "/QMB-0310.ZIP"), 1997, 3, 10, 0, 0, 0);
  config_.DaysToKeep = 1;
  PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 0, 0, 0});
  EXPECT_FALSE(std::filesystem::exists(Host(dir + "/QMB-0301.ZIP")));
  EXPECT_TRUE(std::filesystem::exists(Host(dir + "/QMB-0310.ZIP")));
}

TEST_F(PurgeTest, MissingBackupDirectoryDoesNothing) {
  config_.BackupPath.Assign("D:\\NOWHERE\\");
  config_.DaysToKeep = 1;
  PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 0, 0, 0});
  config_.BackupPath.Assign("E:\\");  // an invalid drive
  PurgeOldBackups(config_, DateTimeRec{1997, 3, 10, 0, 0, 0});
  EXPECT_TRUE(Left().empty());
}

// The purge of a run reads today's date from the system clock into Clock.
TEST_F(PurgeTest, TodayFromTheSystemClock) {
  const time_t now = ::time(nullptr);
  struct tm lt;
  ::localtime_r(&now, &lt);
  const chr::sys_days today = chr::year{lt.tm_year + 1900} / (lt.tm_mon + 1) / lt.tm_mday;
  const auto at = [](chr::sys_days day, int h, int mi, int s) {
    const chr::year_month_day ymd{day};
    return std::tuple{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                      static_cast<int>(static_cast<unsigned>(ymd.day())), h, mi, s};
  };
  auto [y1, m1, d1, h1, i1, s1] = at(today - chr::days{2}, 23, 59, 58);
  Dated("QMB-0001.ZIP", y1, m1, d1, h1, i1, s1);
  auto [y2, m2, d2, h2, i2, s2] = at(today - chr::days{1}, 0, 0, 0);
  Dated("QMB-0002.ZIP", y2, m2, d2, h2, i2, s2);
  Clock = ClockRec{};
  config_.DaysToKeep = 1;
  PurgeOldBackups(config_);
  EXPECT_EQ(Left(), (std::set<std::string>{"QMB-0002.ZIP"}));
  EXPECT_EQ(Clock.Year, lt.tm_year + 1900);
  EXPECT_EQ(Clock.Month, lt.tm_mon + 1);
  EXPECT_EQ(Clock.Day, lt.tm_mday);
}

}  // namespace

// The rule alone, as the off-site purge uses it on a remote's listing: old
// ones go in their order, the newest stays however old, a tie keeps all.
TEST(OldDatedTest, TheRuleWithoutFiles) {
  const std::int64_t cutoff = PurgeCutoff({2026, 12, 10, 17, 30, 5}, 3);
  EXPECT_EQ(cutoff, UnixSeconds({2026, 12, 7, 0, 0, 0}));
  struct Case {
    const char* what;
    std::vector<DatedFile> dated;
    std::vector<std::string> gone;
  } cases[] = {
      {"none", {}, {}},
      {"one old alone stays", {{"QMB-1101.Zip", UnixSeconds({2026, 11, 1, 2, 0, 0})}}, {}},
      {"old ones go, the young stay",
       {{"QMB-1201.Zip", UnixSeconds({2026, 12, 1, 2, 0, 0})},
        {"QMB-1206.Zip", UnixSeconds({2026, 12, 6, 23, 59, 59})},
        {"QMB-1207.Zip", UnixSeconds({2026, 12, 7, 0, 0, 0})},
        {"QMB-1210.Zip", UnixSeconds({2026, 12, 10, 2, 0, 0})}},
       {"QMB-1201.Zip", "QMB-1206.Zip"}},
      {"all old: the newest stays",
       {{"QMB-1102.Zip", UnixSeconds({2026, 11, 2, 0, 0, 0})}, {"QMB-1101.Zip", UnixSeconds({2026, 11, 1, 0, 0, 0})}},
       {"QMB-1101.Zip"}},
      {"a tie of the newest keeps both",
       {{"QMB-1101.Zip", UnixSeconds({2026, 11, 1, 0, 0, 0})}, {"QMB-1102.Zip", UnixSeconds({2026, 11, 1, 0, 0, 0})}},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(OldDated(c.dated, cutoff), c.gone) << c.what;
}
