// SPDX-License-Identifier: MIT
// The shared text routines: the number test and the upper-casing.
#include "console/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IsNumber, ReadsA32BitIntegerAndNothingElse) {
  // Leading blanks are skipped, but not tabs, and nothing may follow the last digit. A sign goes
  // before the $, so "-$FFFFFFFF" passes and "$-1" does not. Leading zeros do not count towards
  // the size: "$000000000FFFFFFFF" fits in 32 bits, "$100000000" does not.
  struct Case { const char* text; bool number; } cases[] = {
      {"0123", true}, {"1231", true}, {"-123", true}, {"+123", true}, {"99999", true},
      {"$1F", true}, {"$1f", true}, {" 12", true}, {"   -7", true},
      {"2147483647", true}, {"-2147483648", true}, {"+2147483647", true},
      {"2147483648", false}, {"-2147483649", false}, {"99999999999999999999", false},
      {"0000000000002147483647", true},
      {"$FFFFFFFF", true}, {"$000000000FFFFFFFF", true}, {"$100000000", false},
      {"-$FFFFFFFF", true},  // the sign of a hex number is not range-tested
      {"12 ", false}, {"12A4", false}, {"$", false}, {"", false}, {"   ", false},
      {"+", false}, {"-", false}, {"\t12", false}, {"- 12", false}, {"$G", false},
      {"1-2", false}, {"$-1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST(Upcase, AsciiLettersAndTheCodePage437Table) {
  // Held as unsigned char so that codes from 0x80 up compare as 128 to 255 even where plain char
  // is signed.
  struct Case { unsigned char in, out; } cases[] = {
      {'z', 'Z'}, {'a', 'A'}, {'A', 'A'}, {'{', '{'}, {'`', '`'}, {0x7F, 0x7F}, {'1', '1'},
      {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80},
      {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
      {0x80, 0x80}, {0x9A, 0x9A}, {0xA0, 0xA0}, {0xE1, 0xE1}, {0xFF, 0xFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<unsigned char>(UpcaseChar(static_cast<char>(c.in))), c.out) << int(c.in);
  // The table covers only the upper half and is indexed from 0x80: 0x81 is entry 1, which holds
  // 0x9A.
  for (int i = 0; i < 128; ++i)
    EXPECT_EQ(static_cast<unsigned char>(UpcaseChar(static_cast<char>(0x80 + i))), UpcaseTable[i]);

  EXPECT_EQ(UpcaseStr("").View(), "");
  EXPECT_EQ(UpcaseStr("zip").View(), "ZIP");
  EXPECT_EQ(UpcaseStr("zIp").View(), "ZIP");
  // The x after \x81 is not a hex digit, so it ends the escape and is a letter of its own to be
  // raised.
  EXPECT_EQ(UpcaseStr("-b \x81x").View(), "-B \x9AX");
  // A text of 255 characters must come back uncut.
  EXPECT_EQ(UpcaseStr(std::string(255, 'q')).Length(), 255u);
}

}  // namespace
