// SPDX-License-Identifier: MIT
// Tests of the count and the sentence of the backups the settings keep:
// the count against the purge's own rule over a month of nightly archives,
// and the sentence for each kind of setting.
#include "maint/generations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "maint/purge.h"
#include "maint_test_dir.h"

namespace {

class KeptTest : public DosTestDir {};

// One dated archive a night at 02:00 for 40 nights up to tonight's
// (2026-03-10): what the purge leaves is what NightsKept says.
TEST_F(KeptTest, CountIsWhatThePurgeLeaves) {
  MakeDirs("Backups");
  for (int back = 0; back < 40; ++back) {
    std::tm day = {};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 10 - back;
    day.tm_hour = 2;
    day.tm_isdst = -1;
    std::mktime(&day);
    char name[40];
    std::snprintf(name, sizeof name, "QMB-%02d%02d.Zip", day.tm_mon + 1, day.tm_mday);
    MakeFile(std::string("Backups/") + name);
    SetLocalMtime(Host(std::string("Backups/") + name), day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 2, 0, 0);
  }
  for (std::uint8_t days : {1, 2, 7, 30}) {
    BackupConfig config{};
    config.BackupPath.Assign("D:\\BACKUPS\\");
    config.DatedBackups = 1;
    config.DaysToKeep = days;
    const std::size_t purged = PurgeCandidates(config, DateTimeRec{2026, 3, 10, 2, 5, 0}).size();
    EXPECT_EQ(40 - purged, NightsKept({true, days, "", "Zip"})) << "Days to Keep " << int(days);
  }
}

TEST(KeptText, EachKindOfSetting) {
  const struct {
    KeptSettings Settings;
    unsigned Nights;
    const char* Text;
  } cases[] = {
      {{false, 0, "", "Zip"}, 1,
       "one: each run replaces QMBackup.Zip; Dated Backups on and Days to Keep 7 would keep 8 nights (qmbackup -C)"},
      {{false, 3, "", "Arj"}, 1,
       "one: each run replaces QMBackup.Arj; Dated Backups on and Days to Keep 3 would keep 4 nights (qmbackup -C); "
       "Days to Keep alone purges only dated archives"},
      {{true, 7, "", "Zip"}, 8,
       "8 nights: Dated Backups on makes one QMB-MMDD.Zip a day and Days to Keep 7 keeps tonight's and those of "
       "the 7 days before (older ones purged after a clean run)"},
      {{true, 1, "", "Lzh"}, 2,
       "2 nights: Dated Backups on makes one QMB-MMDD.Lzh a day and Days to Keep 1 keeps tonight's and those of "
       "the 1 day before (older ones purged after a clean run)"},
      {{true, 0, "", "Zip"}, 0,
       "no limit: Dated Backups on makes one QMB-MMDD.Zip a day and Days to Keep 0 purges none, until the disk "
       "is full (a day's name comes back a year later)"},
      {{true, 7, "Nightly", "Zip"}, 1, "one: each run with -B Nightly replaces Nightly.Zip"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NightsKept(c.Settings), c.Nights) << c.Text;
    EXPECT_EQ(KeptText(c.Settings), c.Text);
  }
}

}  // namespace
