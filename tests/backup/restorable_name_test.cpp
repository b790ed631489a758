// SPDX-License-Identifier: MIT
// Tests of the one rule for the names a restore gives back, as the backup
// run and the restore both apply it.
#include "backup/restorable_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RestorableName, FileNames) {
  struct Case { std::string name; bool member, file; } cases[] = {
      // name                 refused as a member   not given back as a file
      {"Users.Dat", false, false},      {"a..b.txt", false, false},
      {"..hidden", false, false},       {"Été.txt", false, false},
      {"a\\b.txt", false, true},        {"..\\x.txt", true, true},
      {"a\\..\\..\\b.txt", true, true}, {"C:x.txt", true, true},
      {"\\root.txt", true, true},       {"new\nline.txt", true, true},
      {"tab\there", true, true},        {std::string("del\x7F"), true, true},
      {"", true, true},                 {"..", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RefusedMemberName(c.name) != nullptr, c.member) << "\"" << c.name << "\"";
    EXPECT_EQ(UnrestorableFileName(c.name) != nullptr, c.file) << "\"" << c.name << "\"";
  }
}

TEST(RestorableName, ReasonsSayWhy) {
  EXPECT_STREQ(UnrestorableFileName("C:x.txt"), "its name is absolute");
  EXPECT_STREQ(UnrestorableFileName("..\\x.txt"), "its name climbs out of the folder with \"..\"");
  EXPECT_STREQ(UnrestorableFileName("a\\b"), "its name holds a \"\\\", which a restore takes as a folder separator");
  EXPECT_STREQ(UnrestorableFileName("a\nb"), "its name holds a control character");
}

}  // namespace
