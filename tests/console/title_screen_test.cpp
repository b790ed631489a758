// SPDX-License-Identifier: MIT
// title_screen_test.cpp: the title image cell by cell where a slip would
// show, and what ShowTitleScreen leaves on the screen.
#include "console/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_startup.h"
#include "console/crt.h"

namespace {

// Column and row count from 1, and a row is 160 bytes. At reads the attribute in the byte after
// the character.
int Ch(const std::uint8_t* img, int col, int row) { return img[(row - 1) * 160 + (col - 1) * 2]; }
int At(const std::uint8_t* img, int col, int row) { return img[(row - 1) * 160 + (col - 1) * 2 + 1]; }

std::string Text(const std::uint8_t* img, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(Ch(img, c, row));
  return s;
}

TEST(TitleScreen, FrameLines) {
  // The frame line as characters: ■ · then the runs; "=" stands for ─.
  const std::string want =
      "\xFE\xFA" "=\xFA" "==\xFA" "===\xFA" "=====\xFA" "======\xFA" "========\xFA"
      "============-\xFA" "========\xFA" "======-\xFA" "=====\xFA" "==-\xFA" "==\xFA" "=\xFA" "\xFE";
  // Guards the hand-typed line itself: with a wrong length, the comparisons below would mean
  // nothing.
  ASSERT_EQ(want.size(), 80u);
  for (int row : {1, 6}) {
    std::string got = Text(TitleScreen, row, 1, 80);
    // Turns the line-drawing character into the "=" used in the expected text, so that a mismatch
    // prints readably.
    for (char& c : got)
      if (c == '\xC4') c = '=';
    EXPECT_EQ(got, want) << "row " << row;
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(At(TitleScreen, c, row), 0x01) << row << "," << c;
  }
}

TEST(TitleScreen, Heading) {
  // Row, then the character in column 1 and the one in column 80. Rows 2 and 5 have half blocks
  // that mirror each other, rows 3 and 4 full blocks.
  const int side[][3] = {{2, 0xDD, 0xDE}, {3, 0xDB, 0xDB}, {4, 0xDB, 0xDB}, {5, 0xDD, 0xDE}};
  for (const auto& s : side) {
    EXPECT_EQ(Ch(TitleScreen, 1, s[0]), s[1]);
    EXPECT_EQ(Ch(TitleScreen, 80, s[0]), s[2]);
    EXPECT_EQ(At(TitleScreen, 1, s[0]), 0x01);
    EXPECT_EQ(At(TitleScreen, 80, s[0]), 0x01);
  }
  EXPECT_EQ(Text(TitleScreen, 2, 31, 49), "\xFA\xF9Quillmar Backup\xF9\xFA");
  // The heading brightens inwards from dark grey through light grey to white and mirrors that on
  // the right. Columns 33 and 47 are the first and last letters of the name.
  const int headAttr[] = {0x08, 0x07, 0x0F, 0x0F, 0x07, 0x08};
  const int headCol[] = {31, 32, 33, 47, 48, 49};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(TitleScreen, headCol[i], 2), headAttr[i]) << headCol[i];
  EXPECT_EQ(Ch(TitleScreen, 30, 2), ' ');
  EXPECT_EQ(Ch(TitleScreen, 50, 2), ' ');

  // The image holds only the word; the blanks after it are where ShowTitleScreen puts the number.
  EXPECT_EQ(Text(TitleScreen, 3, 34, 46), " Version     ");
  EXPECT_EQ(At(TitleScreen, 35, 3), 0x08);
  EXPECT_EQ(At(TitleScreen, 41, 3), 0x08);
  // The maker's line and the rights notice fill exactly their columns.
  const struct { int row, first, last, attr; } lines[] = {{4, 29, 51, 0x03}, {5, 22, 59, 0x0B}};
  for (const auto& l : lines) {
    EXPECT_NE(Ch(TitleScreen, l.first, l.row), ' ') << l.row;
    EXPECT_NE(Ch(TitleScreen, l.last, l.row), ' ') << l.row;
    EXPECT_EQ(Ch(TitleScreen, l.first - 1, l.row), ' ') << l.row;
    EXPECT_EQ(Ch(TitleScreen, l.last + 1, l.row), ' ') << l.row;
    for (int c = l.first; c <= l.last; ++c) EXPECT_EQ(At(TitleScreen, c, l.row), l.attr) << l.row << "," << c;
  }
}

TEST(TitleScreen, OrnamentCells) {
  // Cells at the ends of runs and where attributes change.
  const struct { int col, row, ch, attr; } cells[] = {
      {1, 7, 0xDE, 0x09},  {2, 7, 0xB2, 0x19},  {5, 7, 0xB1, 0x19},  {6, 7, 0xB2, 0x01},
      {9, 7, 0xB0, 0x01},  {71, 7, 0xB0, 0x01}, {77, 7, 0xDB, 0x01}, {79, 7, 0xB1, 0x19},
      {78, 8, 0xDC, 0x09}, {79, 8, 0xDF, 0x09}, {10, 9, 0xB0, 0x01}, {78, 9, 0xDD, 0x09},
      {68, 11, 0xDE, 0x01}, {74, 11, 0xDF, 0x09}, {10, 13, 0xDD, 0x01}, {9, 14, 0xDF, 0x01},
      {2, 15, ' ', 0x11},  {1, 16, ' ', 0x11},  {7, 17, 0xDC, 0x09}, {76, 17, 0xB0, 0x19},
      {8, 18, 0xDD, 0x01}, {76, 18, 0xDD, 0x01}, {75, 19, 0xDF, 0x01}, {73, 20, 0xDF, 0x01},
      {7, 21, 0xDF, 0x01}, {74, 21, 0xDC, 0x01}, {5, 23, 0xFE, 0x01}, {73, 23, 0xFE, 0x01},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(Ch(TitleScreen, c.col, c.row), c.ch) << c.col << "," << c.row;
    EXPECT_EQ(At(TitleScreen, c.col, c.row), c.attr) << c.col << "," << c.row;
  }
  // Cells between and beside runs stay empty.
  for (auto [col, row] : {std::pair{3, 15}, {8, 12}, {10, 7}, {70, 7}, {80, 7}, {9, 13}, {70, 13}})
    EXPECT_EQ(Ch(TitleScreen, col, row), ' ') << col << "," << row;
}

TEST(TitleScreen, MiddleAndBottomAreEmpty) {
  // Columns 11 to 67 lie between the left and right ornaments.
  for (int row = 7; row <= 23; ++row)
    for (int c = 11; c <= 67; ++c) EXPECT_EQ(Ch(TitleScreen, c, row), ' ') << c << "," << row;
  for (int row = 24; row <= 25; ++row)
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(Ch(TitleScreen, c, row), ' ');
      // Masks out the background bits. The foreground of a blank cannot be seen, so it is left
      // untested.
      EXPECT_EQ(At(TitleScreen, c, row) & 0x70, 0) << "black background";
    }
}

TEST(TitleScreen, ShowTitleScreenWritesTheVersionAndHidesTheCursor) {
  crt::Window(1, 1, 80, 25);
  // Yellow on blue and some stray text give ShowTitleScreen something to replace. The comparison
  // of columns 1 to 9 in row 1 spans the nine characters written here.
  crt::SetTextAttr(0x1E);
  crt::Write("left over");
  ShowTitleScreen();
  const std::uint8_t* v = crt::VideoMemory();
  EXPECT_EQ(Text(v, 3, 35, 45), "Version 1.5");
  for (int c = 35; c <= 45; ++c) {
    // Column 42 is the blank between the word and the number, where a foreground colour would not
    // show.
    if (c == 42) continue;
    EXPECT_EQ(At(v, c, 3) & 0x0F, 8) << c;
  }
  EXPECT_EQ(Text(v, 1, 1, 9), Text(TitleScreen, 1, 1, 9));
  EXPECT_EQ(crt::CursorShape(), 0x2020);
  // The dark grey of the version line stays the current text colour, so later output inherits it
  // unless it sets its own.
  EXPECT_EQ(crt::TextAttr() & 0x0F, 8);
  // The cursor shape is shared state, and the title screen has hidden it; without this it would
  // stay hidden for later tests.
  CursorNormal();
}

}  // namespace
