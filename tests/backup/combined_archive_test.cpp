// SPDX-License-Identifier: MIT
// Tests of the combined archive's tail (its list with the blanks between
// the names, the extra areas by presence), in real temporary directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "config/backup_area.h"
#include "backup/combined_archive.h"
#include "backup/run_screen.h"
#include "config/archiver_table.h"
#include "platform/dos_fs.h"

namespace fs = std::filesystem;

namespace {

// Each test puts archives into a fresh temporary directory, makes it the current one and compares
// the text CombinedTail builds from the area flags and from the extra archives present there.
// SetUp resets the DOS view after the directory change and fills the archiver table, from which
// Text picks the row ArchiverIndex names, counted from 1. TearDown moves to the root before
// deleting, so the process never stands in a removed directory.
class CombinedDir : public ::testing::Test {
 protected:
  fs::path Dir;
  BackupConfig Cfg{};
  ArchiverTable Table{};
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-combined.XXXXXX";
    Dir = mkdtemp(tmpl);
    fs::current_path(Dir);
    dos::ResetDosView();
    InitArchiverTable(Table);
    Cfg.ArchiverIndex = 1;
    Cfg.BackupPath.Assign("C:\\QMBackup\\");
  }
  void TearDown() override {
    fs::current_path("/");
    dos::ResetDosView();
    fs::remove_all(Dir);
  }
  void Touch(const char* name) {
    std::FILE* f = std::fopen((Dir / name).c_str(), "w");
    std::fputs("x", f);
    std::fclose(f);
  }
  std::string Text(const char* archive) { return std::string(CombinedTail(Cfg, Table.Row[Cfg.ArchiverIndex - 1], archive).Text.View()); }
};

TEST_F(CombinedDir, ListHasTwoBlanksBetweenNamesAndEndsInTwo) {
  Cfg.AreaEnabled[0] = Cfg.AreaEnabled[1] = Cfg.AreaEnabled[7] = 1;   // Main, Data, Msgs
  Touch("Extra1.Zip");
  EXPECT_EQ(Text("C:\\QMBackup\\QMB-0307.Zip"),
            "-ex C:\\QMBackup\\QMB-0307.Zip  Main.Zip  Data.Zip  Msgs.Zip  Extra?.Zip  ");
  CommandTail t = CombinedTail(Cfg, Table.Row[0], "C:\\QMBackup\\QMB-0307.Zip");
  std::vector<std::string> args;
  // The doubled blanks belong to the text alone: as arguments the same list is six entries, with
  // no empty one between the names.
  for (int i = 0; i < t.Count; ++i) args.emplace_back(t.Arg[i].View());
  EXPECT_EQ(args, (std::vector<std::string>{"-ex", "C:\\QMBackup\\QMB-0307.Zip", "Main.Zip", "Data.Zip",
                                            "Msgs.Zip", "Extra?.Zip"}));
}

TEST_F(CombinedDir, HostAreasByFlagExtrasByPresence) {
  struct Case { int Area; const char* Present; const char* Want; };
  const Case cases[] = {
      {4, nullptr, "a -e X.Arj  Lang.Arj  "},
      {5, "Lang.Arj", "a -e X.Arj  Logs.Arj  "},           // a leftover of a disabled area stays out
      {5, "Extra2.Arj", "a -e X.Arj  Logs.Arj  Extra?.Arj  "},  // Extra2 alone is enough
  };
  Cfg.ArchiverIndex = 2;
  // The cases share one directory and build on each other: Lang.Arj from the second still lies
  // there in the third, and Extra2.Arj stays until it is removed below. Area counts from 1, so
  // area 5 sets AreaEnabled[4].
  for (const Case& c : cases) {
    for (auto& e : Cfg.AreaEnabled) e = 0;
    Cfg.AreaEnabled[c.Area - 1] = 1;
    if (c.Present) Touch(c.Present);
    EXPECT_EQ(Text("X.Arj"), c.Want) << c.Area;
  }
  for (auto& e : Cfg.AreaEnabled) e = 0;
  fs::remove(Dir / "Extra2.Arj");
  EXPECT_EQ(Text("X.Arj"), "a -e X.Arj  ");
}

TEST_F(CombinedDir, LongestListReachesTheArchiverWhole) {
  for (auto& e : Cfg.AreaEnabled) e = 1;
  Touch("Extra2.Zip");
  // The archive name is 3 + 76 + 13 = 92 characters; with "-ex " before it and two blanks after,
  // 98 are used before the first area's name.
  std::string archive = "C:\\" + std::string(76, 'B') + "\\QMBackup.Zip";
  std::string want = "-ex " + archive + "  ";
  for (int n = 1; n <= HostAreaCount; ++n) want += std::string(Area(n).Stem) + "Zip  ";
  want += "Extra?.Zip  ";
  ASSERT_GT(want.size(), 126u);
  EXPECT_EQ(Text(archive.c_str()), want);
}

}  // namespace
