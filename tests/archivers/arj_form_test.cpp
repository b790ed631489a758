// SPDX-License-Identifier: MIT
// arj_form_test.cpp: when arj gets "*" with exclusions, and when the names.
#include "archivers/arj_form.h"

#include <gtest/gtest.h>

namespace {

using dos::HostEntry;
using dos::HostEntryKind;
constexpr HostEntryKind F = HostEntryKind::File;

std::vector<HostEntry> Entries(std::vector<HostEntry> extra) {
  std::vector<HostEntry> e{{"A.Dat", F}, {"B.Dat", F}, {"C d.Dat", F}};
  e.insert(e.end(), extra.begin(), extra.end());
  return e;
}
const std::unordered_set<std::string> Taken{"A.Dat", "B.Dat", "C d.Dat"};

TEST(ChooseArjForm, WholeDirectoryIsThePatternWithNothingExcluded) {
  ArjForm f = ChooseArjForm("/bbs/Logs", Entries({{"Sub", HostEntryKind::Directory}, {"P", HostEntryKind::Fifo}}),
                            Taken, "", true);
  EXPECT_TRUE(f.Pattern);
  EXPECT_TRUE(f.Excluded.empty());
}

TEST(ChooseArjForm, EntriesLeftOutAreExcluded) {
  std::unordered_set<std::string> taken = Taken;
  for (const char* name : {"T1", "T2", "T3", "T4"}) taken.insert(name);
  ArjForm f = ChooseArjForm("/bbs/Logs",
                            Entries({{"T1", F}, {"T2", F}, {"T3", F}, {"T4", F}, {"Sysop.Log", F},
                                     {"Dangle.Lnk", HostEntryKind::Link},
                                     {"-y.Log", F},
                                     {"x!y.Log", F},
                                     {"caf\x82.Log", F},
                                     {"Sock", HostEntryKind::Other}}),
                            taken, "Area.Arj", true);
  ASSERT_TRUE(f.Pattern);
  // The archive is excluded even before arj has made it.
  EXPECT_EQ(f.Excluded, (std::vector<std::string>{"Sysop.Log", "Dangle.Lnk", "-y.Log", "x!y.Log", "caf\x82.Log",
                                                  "Sock", "Area.Arj"}));
  f = ChooseArjForm("/bbs/Logs", Entries({{"Area.Arj", F}}), Taken, "Area.Arj", true);
  EXPECT_EQ(f.Excluded, std::vector<std::string>{"Area.Arj"});
}

// Each left-out name whose exclusion could match another entry, or none.
TEST(ChooseArjForm, NamesWhereAnExclusionIsNotExact) {
  const char* cases[] = {"Star*.Log", "Q?.Log", "q[1].Log", "a]b", "a\\b.Log", "!list.Log", "tab\t.Log",
                         "del\x7F", "a.dat" /* A.Dat but for case */, ""};
  for (const char* name : cases) {
    ArjForm f = ChooseArjForm("/bbs/Logs", Entries({{"Sysop.Log", F}, {name, F}}), Taken, "", true);
    EXPECT_FALSE(f.Pattern) << name;
  }
  // The archive's own name counts as well.
  EXPECT_FALSE(ChooseArjForm("/bbs/Logs", Entries({}), Taken, "a.dat", true).Pattern);
  // As does the directory's path.
  for (const char* dir : {"/bbs/[x]", "/bbs/a*b", "/bbs/a\\b"})
    EXPECT_FALSE(ChooseArjForm(dir, Entries({}), Taken, "", true).Pattern) << dir;
}

TEST(ChooseArjForm, NamesWhereTheyCostLittleOrATakenFileIsGone) {
  // One file taken: one name is as cheap as "*".
  EXPECT_FALSE(ChooseArjForm("/d", {{"A.Dat", F}, {"Sysop.Log", F}}, {"A.Dat"}, "", true).Pattern);
  // More left out than taken.
  EXPECT_FALSE(
      ChooseArjForm("/d", Entries({{"X1", F}, {"X2", F}, {"X3", F}, {"X4", F}}), Taken, "", true).Pattern);
  EXPECT_TRUE(ChooseArjForm("/d", Entries({{"X1", F}, {"X2", F}, {"X3", F}}), Taken, "", true).Pattern);
  // Over the limit, however many are taken.
  std::vector<HostEntry> many;
  std::unordered_set<std::string> taken;
  for (std::size_t i = 0; i < 3 * ArjMaxExclusions; ++i) {
    many.push_back({"F" + std::to_string(i), F});
    if (i >= ArjMaxExclusions + 1) taken.insert(many.back().Name);
  }
  EXPECT_FALSE(ChooseArjForm("/d", many, taken, "", true).Pattern);
  taken.insert("F0");
  EXPECT_EQ(ChooseArjForm("/d", many, taken, "", true).Excluded.size(), ArjMaxExclusions);
  // A taken file no longer in the directory.
  EXPECT_FALSE(ChooseArjForm("/d", {{"A.Dat", F}, {"B.Dat", F}}, Taken, "", true).Pattern);
}

TEST(ChooseArjForm, TreesTakeThePatternOnlyWithNothingToExclude) {
  EXPECT_TRUE(ChooseArjForm("/d", Entries({}), Taken, "", false).Pattern);
  EXPECT_FALSE(ChooseArjForm("/d", Entries({{"Sysop.Log", F}}), Taken, "", false).Pattern);
}

}  // namespace
