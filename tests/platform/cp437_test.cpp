// SPDX-License-Identifier: MIT
// Code page 437 names and their UTF-8 form, both ways.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437Names, EveryByteGoesToUtf8AndBackUnchanged) {
  for (int b = 1; b < 256; ++b) {
    const std::string name = "A" + std::string(1, static_cast<char>(b)) + "Z";
    const std::string utf8 = cp437::NameToUtf8(name);
    std::string back;
    EXPECT_TRUE(cp437::NameFromUtf8(utf8, back)) << b;
    EXPECT_EQ(back, name) << b;
  }
}

TEST(Cp437Names, KnownCharactersEachWay) {
  struct Case { const char* dos; const char* utf8; } cases[] = {
      {"\x90t\x82", "\xC3\x89t\xC3\xA9"},            // Été
      {"*.\x82", "*.\xC3\xA9"},                         // *.é
      {"abcdefg\x8E", "abcdefg\xC3\x84"},               // abcdefgÄ
      {"\xE1", "\xC3\x9F"},                             // ß, never β
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},  // ╔═╗
      {"C:\\BBS\\Data\x7F.\x01", "C:\\BBS\\Data\x7F.\x01"},   // control codes and 7Fh as themselves
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437::NameToUtf8(c.dos), c.utf8) << c.dos;
    std::string back;
    EXPECT_TRUE(cp437::NameFromUtf8(c.utf8, back)) << c.utf8;
    EXPECT_EQ(back, c.dos) << c.utf8;
  }
}

TEST(Cp437Names, WhatCodePage437CannotShowIsMarkedOneByteACharacter) {
  struct Case { const char* utf8; const char* shown; } cases[] = {
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},  // 日本.txt: two characters, two marks
      {"E\xCC\x81te", "E?te"},                     // a combining accent (decomposed é)
      {"\xCE\xB2", "?"},                           // β: drawn like ß on screen, but another name
      {"\xE2\x8C\x82", "?"},                       // ⌂, the glyph of 7Fh
      {"\xE2\x98\xBA", "?"},                       // ☺, the glyph of 01h
      {"caf\xE9.txt", "caf?.txt"},                 // a stray byte (Latin-1 é)
      {"\xC3", "?"},                               // a cut sequence
      {"\xC0\xAF", "??"},                          // an overlong "/"
      {"\xED\xA0\x80", "???"},                     // a surrogate
      {"\xF0\x9F\x98\x80!", "?!"},                 // beyond the first plane
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_FALSE(cp437::NameFromUtf8(c.utf8, out)) << c.utf8;
    EXPECT_EQ(out, c.shown) << c.utf8;
  }
  std::string out;
  EXPECT_FALSE(cp437::NameFromUtf8("a\xE6\x97\xA5", out, '\0'));
  EXPECT_EQ(out, std::string("a\0", 2));
}

TEST(Cp437Names, AsciiIsTheSameTextInBothForms) {
  EXPECT_TRUE(cp437::IsAscii("Main.Zip"));
  EXPECT_TRUE(cp437::IsAscii(""));
  EXPECT_FALSE(cp437::IsAscii("\x82"));
  EXPECT_EQ(cp437::NameToUtf8("QMB-1225.Zip"), "QMB-1225.Zip");
}

}  // namespace
