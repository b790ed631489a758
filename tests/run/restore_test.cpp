// SPDX-License-Identifier: MIT
// Tests of what a restore may write: the names that are refused whatever
// the archive holds, and the area folder each member of a combined archive
// fills. The restore itself, with the real reader, is a whole-program test.
#include "run/restore.h"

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
