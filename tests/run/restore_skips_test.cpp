// SPDX-License-Identifier: MIT
// Tests of what a restore leaves out of an archive: which members, counted
// how, and the words of the closing count. The restore and the check that
// use them, with the real reader, are whole-program tests.
#include "run/restore_skips.h"

#include <gtest/gtest.h>

#include "backup/restorable_name.h"
#include "run/restore.h"

namespace {

ArchiveMember Member(const char* name, bool link = false, bool dir = false) {
  ArchiveMember m;
  m.Name = name;
  m.IsLink = link;
  m.IsDir = dir;
  return m;
}

TEST(RestoreSkipsTest, WhichMembersAreLeftOut) {
  struct Case { ArchiveMember member; bool combined; std::string_view reason; } cases[] = {
      {Member("Main.Zip"), true, {}},
      {Member("Users.Dat"), false, {}},
      {Member("Users.Dat"), true, NoAreaArchiveReason},
      {Member("Sub", false, true), true, {}},       // a directory: made by the reader
      {Member("Sub", false, true), false, {}},
      {Member("../Sub", false, true), false, "its name climbs out of the folder with \"..\""},
      {Member("Main.Zip", true), true, "it is a symbolic link"},
      {Member("Passwd", true), false, "it is a symbolic link"},
      {Member("/etc/x"), false, "its name is absolute"},
      {Member("../Main.Zip"), true, "its name climbs out of the folder with \"..\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkippedMemberReason(c.member, c.combined), c.reason) << c.member.Name << " combined " << c.combined;
}

// Every reason a restore gives has a noun of its own in the closing count.
TEST(RestoreSkipsTest, EveryReasonHasItsNoun) {
  std::vector<std::string_view> reasons = {UnsafeMemberReason(Member("x", true)), NoAreaArchiveReason,
                                           StoredAgainReason};
  for (const char* name : {"", "a\x01", "/x", "C:x", "../x"}) reasons.push_back(RefusedMemberName(name));
  for (std::string_view reason : reasons) {
    EXPECT_EQ(SkippedNoun(reason, 2).find('('), std::string::npos) << reason;
    EXPECT_NE(SkippedNoun(reason, 1), SkippedNoun(reason, 2).replace(0, 1, "1")) << reason;  // one and many differ
  }
  EXPECT_EQ(SkippedNoun("it is odd", 1), "1 member (it is odd)");
}

// Counted as the restore counts them: only what was asked for, a name's
// copies beyond its first, directories never; the reasons most frequent
// first.
TEST(RestoreSkipsTest, CountedAndSaid) {
  const std::vector<ArchiveMember> listing = {
      Member("Good.Txt"), Member("Link.Txt", true), Member("../y.Txt"), Member("Twice.Dat"),
      Member("Twice.Dat"), Member("Twice.Dat"),     Member("Sub", false, true), Member("Other.Lnk", true),
  };
  std::vector<SkippedMember> skipped;
  AddSkippedMembers(listing, false, {}, "Main.Zip: ", skipped);
  ASSERT_EQ(skipped.size(), 5u);
  EXPECT_EQ(skipped[0].Name, "Main.Zip: Link.Txt");
  EXPECT_EQ(SkippedReasons(skipped),
            "2 symbolic links, 2 second copies of names, 1 name that climbs out with \"..\"");
  std::vector<SkippedMember> asked;
  AddSkippedMembers(listing, false, [](const ArchiveMember& m) { return MemberWanted(m.Name, {"*.TXT"}); }, {}, asked);
  EXPECT_EQ(SkippedReasons(asked), "1 symbolic link, 1 name that climbs out with \"..\"");
  EXPECT_EQ(SkippedReasons({}), "");
}

}  // namespace
