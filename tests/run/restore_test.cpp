// SPDX-License-Identifier: MIT
// Tests of what a restore may write: the names that are refused whatever
// the archive holds, and the area folder each member of a combined archive
// fills. The restore itself, with the real reader, is a whole-program test.
#include "run/restore.h"
#include "run/restore_skips.h"

#include <gtest/gtest.h>

namespace {

TEST(RestoreTest, UnsafeMembers) {
  struct Case { const char* name; bool link; bool refused; } cases[] = {
      {"Users.Dat", false, false},     {"Sub/Deeper/Notes.Txt", false, false},
      {"a..b.txt", false, false},      {"..hidden", false, false},
      {"./Main.Zip", false, false},    {"Link.Txt", true, true},
      {"../x", false, true},           {"Sub/../../x", false, true},
      {"Sub\\..\\..\\x", false, true}, {"..", false, true},
      {"Sub/..", false, true},         {"/etc/passwd", false, true},
      {"\\Windows\\x", false, true},   {"C:x", false, true},
      {"", false, true},
  };
  for (const Case& c : cases) {
    ArchiveMember m;
    m.Name = c.name;
    m.IsLink = c.link;
    EXPECT_EQ(UnsafeMemberReason(m) != nullptr, c.refused) << "\"" << c.name << "\"";
  }
}

TEST(RestoreTest, AreaFolders) {
  struct Case { const char* member; const char* folder; } cases[] = {
      {"Main.Zip", "Main"},     {"main.lzh", "Main"},   {"DATA.ARJ", "Data"},
      {"Msgs.Rar", "Msgs"},     {"Extra1.Zip", "Extra1"}, {"extra2.lzh", "Extra2"},
      {"Main.", ""},            {"Main", ""},           {"Mainly.Zip", ""},
      {"Main.Zip.Old", ""},     {"Sub/Main.Zip", ""},   {"Extra3.Zip", ""},
      {"QMBackup.Zip", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AreaFolderOf(c.member), c.folder) << c.member;
}

}  // namespace

namespace {

TEST(RestoreTest, AreasMasksAndMaskProblems) {
  EXPECT_EQ(AreaNamed("Main"), 1);
  EXPECT_EQ(AreaNamed("data"), 2);
  EXPECT_EQ(AreaNamed("EXTRA2"), 10);
  EXPECT_EQ(AreaNamed("Dat"), 0);
  EXPECT_EQ(AreaNamed("Main.Zip"), 0);
  EXPECT_EQ(AreaNamed(""), 0);
  struct Case { const char* member; std::vector<std::string> masks; bool wanted; } cases[] = {
      {"Users.Dat", {}, true},
      {"Users.Dat", {"*.DAT"}, true},
      {"Users.Dat", {"*.TXT"}, false},
      {"Users.Dat", {"*.TXT", "u*.*"}, true},
      {"Sub/Users.Dat", {"*.dat"}, true},      // the member's own name
      {"Sub\\Users.Dat", {"USERS.*"}, true},
      {"Users2.Dat", {"USERS?.DAT"}, true},
      {"Users.Dat", {"USERS?.DAT"}, true},      // "?" may stand for nothing at a part's end
      {"Users12.Dat", {"USERS?.DAT"}, false},
      {"NoExt", {"*.*"}, true},
      {"NoExt", {"*."}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MemberWanted(c.member, c.masks), c.wanted) << c.member << " " << c.masks.size();
  EXPECT_EQ(MaskProblem("*.DAT"), nullptr);
  EXPECT_NE(MaskProblem(""), nullptr);
  EXPECT_NE(MaskProblem("Sub\\*.DAT"), nullptr);
  EXPECT_NE(MaskProblem("Sub/*.DAT"), nullptr);
  EXPECT_NE(MaskProblem("C:*.DAT"), nullptr);
}

ArchiveMember Member(std::string name, std::uint64_t size) {
  ArchiveMember m;
  m.Name = std::move(name);
  m.Size = size;
  return m;
}

// What the reader wrote against what was asked for: a file stays when a
// member of its name has its size; links, unasked files and cut files go.
TEST(RestoreTest, FolderCheck) {
  const std::vector<ArchiveMember> wanted = {Member("A.Dat", 10), Member("Sub/B.Dat", 5), Member("Twice", 3),
                                             Member("Twice", 4), Member("Cut.Dat", 100), Member("Gone", 1),
                                             Member("Shadow", 2)};
  using K = dos::TreeKind;
  const std::vector<dos::TreeEntry> disk = {{"A.Dat", K::File, 10},  {"Cut.Dat", K::File, 40}, {"Extra", K::File, 1},
                                            {"Shadow", K::Link, 0},  {"Sub", K::Directory, 0}, {"Sub/B.Dat", K::File, 5},
                                            {"Twice", K::File, 3},   {"fifo", K::Other, 0}};
  const FolderCheck check = CheckFolder(disk, wanted);
  std::vector<std::string> kept;
  for (const ArchiveMember* m : check.Kept) kept.push_back(m->Name + ":" + std::to_string(m->Size));
  EXPECT_EQ(kept, (std::vector<std::string>{"A.Dat:10", "Sub/B.Dat:5", "Twice:3"}));
  EXPECT_EQ(check.Links, (std::vector<std::string>{"Shadow", "fifo"}));
  EXPECT_EQ(check.Unasked, (std::vector<std::string>{"Extra"}));
  ASSERT_EQ(check.CutOff.size(), 1u);
  EXPECT_EQ(check.CutOff[0].Name, "Cut.Dat");
  EXPECT_EQ(check.CutOff[0].Got, 40u);
  EXPECT_EQ(check.CutOff[0].Want, 100u);
  EXPECT_EQ(check.Missing, (std::vector<std::string>{"Gone", "Shadow"}));
}

}  // namespace
