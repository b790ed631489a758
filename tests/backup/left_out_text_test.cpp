// SPDX-License-Identifier: MIT
// Tests of how a left-out file is named and why.
#include "backup/left_out_text.h"

#include <gtest/gtest.h>

namespace {

// Compares the printable form of a left-out file's name and the sentence giving its cause. A
// control byte or a byte outside valid UTF-8 becomes \x and two uppercase hex digits, each byte on
// its own, while a backslash and whole UTF-8 characters pass unchanged.
TEST(LeftOutReport, ShownNames) {
  struct Case { std::string name, shown; } cases[] = {
      {"Users.Dat", "Users.Dat"},           {"new\nline.txt", "new\\x0Aline.txt"},
      {"\xC3\x89t\xC3\xA9.txt", "\xC3\x89t\xC3\xA9.txt"},  // UTF-8 "Été.txt" as it is
      {"bad\xE9.txt", "bad\\xE9.txt"},      {"cut\xC3", "cut\\xC3"},
      {"over\xC0\xAF", "over\\xC0\\xAF"},    {"del\x7F", "del\\x7F"},
      {"a\\b.txt", "a\\b.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.name), c.shown);
}

TEST(LeftOutReport, Causes) {
  EXPECT_EQ(OmitCauseText(Omitted("Users.Bak", OmitCause::Unreadable), "PkZip.Exe"),
            "this user may not read it (permission denied)");
  // The caller's own reason is passed through word for word; the archiver's name shows up only for
  // TooLarge.
  EXPECT_EQ(OmitCauseText(Omitted("C:x", OmitCause::NameNotRestored, "its name is absolute"), "PkZip.Exe"),
            "its name is absolute");
  EXPECT_EQ(OmitCauseText(Omitted("Huge.Dat", OmitCause::TooLarge), "Arj.Exe"),
            "it is 4 GB or larger, which Arj.Exe's archives cannot hold");
}

}  // namespace
