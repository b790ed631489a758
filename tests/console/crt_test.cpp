// SPDX-License-Identifier: MIT
// crt_test.cpp: the window writer of the screen model: control characters,
// wrapping and scrolling inside the window, colours, direct cells, keys.
// The layer is not started, so it stays headless and draws only the model.
#include "console/crt.h"

#include <gtest/gtest.h>

#include "screen_cells.h"

#include <string>

namespace {

using screen_cells::At;
using screen_cells::Ch;

std::string Row(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += Ch(c, row);
  return s;
}

void FreshScreen() {
  crt::Window(1, 1, 80, 25);
  crt::SetTextAttr(0x07);
  crt::ClrScr();
}

TEST(CrtWriter, ControlCharactersInAWindow) {
  struct Case {
    const char* name;
    const char* text;
    int wantX, wantY;      // cursor after, relative to the window
    const char* row1;      // window columns 1..6 of its first row
    const char* row2;
  };
  // Window of 6 columns by 3 rows at columns 11..16, rows 15..17.
  const Case cases[] = {
      {"plain", "abc", 4, 1, "abc   ", "      "},
      {"carriage return overwrites", "abc\rX", 2, 1, "Xbc   ", "      "},
      {"line feed keeps the column", "ab\ncd", 5, 2, "ab    ", "  cd  "},
      {"backspace steps back", "abc\b\bX", 3, 1, "aXc   ", "      "},
      {"backspace stops at the left edge", "a\b\b\bX", 2, 1, "X     ", "      "},
      {"bell writes nothing", "a\ab", 3, 1, "ab    ", "      "},
      {"wrap at the right edge", "abcdefgh", 3, 2, "abcdef", "gh    "},
      {"exact fill wraps the cursor", "abcdef", 1, 2, "abcdef", "      "},
  };
  for (const Case& c : cases) {
    FreshScreen();
    crt::Window(11, 15, 16, 17);
    crt::Write(c.text);
    EXPECT_EQ(crt::WhereX(), c.wantX) << c.name;
    EXPECT_EQ(crt::WhereY(), c.wantY) << c.name;
    EXPECT_EQ(Row(15, 11, 16), c.row1) << c.name;
    EXPECT_EQ(Row(16, 11, 16), c.row2) << c.name;
    EXPECT_EQ(Ch(10, 15), ' ') << c.name << ": outside the window";
    EXPECT_EQ(Ch(17, 15), ' ') << c.name << ": outside the window";
  }
}

TEST(CrtWriter, LineFeedOnTheBottomLineScrollsOnlyTheWindow) {
  FreshScreen();
  for (int r = 1; r <= 25; ++r) crt::PutCell(1, r, '#', 0x1F);  // left of the window
  crt::PutCell(5, 14, 'T', 0x07);                                // just above it
  crt::PutCell(5, 18, 'B', 0x07);                                // just below it
  crt::Window(3, 15, 8, 17);
  crt::TextColor(8);
  crt::Write("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(Row(15, 3, 8), "two   ");
  EXPECT_EQ(Row(16, 3, 8), "three ");
  EXPECT_EQ(Row(17, 3, 8), "four  ");
  EXPECT_EQ(crt::WhereY(), 3);
  EXPECT_EQ(Ch(5, 14), 'T');
  EXPECT_EQ(Ch(5, 18), 'B');
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Ch(1, r), '#') << r;
  // The new bottom line is blank in the attribute in force.
  crt::Write("\n");
  EXPECT_EQ(Row(17, 3, 8), "      ");
  EXPECT_EQ(At(3, 17), 0x08);
  EXPECT_EQ(Row(16, 3, 8), "four  ");
}

TEST(CrtWriter, TenLinesOfChildOutputScrollTheActivityWindow) {
  FreshScreen();
  crt::Window(11, 15, 68, 24);
  for (int i = 0; i < 12; ++i) {
    crt::Write("line ");
    crt::WriteNumber(i);
    crt::Write("\r\n");
  }
  // Twelve lines and the cursor on an empty last line: lines 3..11 remain.
  EXPECT_EQ(Row(15, 11, 17), "line 3 ");
  EXPECT_EQ(Row(23, 11, 18), "line 11 ");
  EXPECT_EQ(Row(24, 11, 18), "        ");
}

TEST(CrtWriter, TextColorKeepsTheBackgroundAndBlinks) {
  crt::SetTextAttr(0x1E);
  crt::TextColor(8);
  EXPECT_EQ(crt::TextAttr(), 0x18);
  crt::TextColor(139);
  EXPECT_EQ(crt::TextAttr(), 0x9B);
  crt::TextColor(7);
  EXPECT_EQ(crt::TextAttr(), 0x17);
}

TEST(CrtWriter, ClearAndGotoAreRelativeToTheWindow) {
  FreshScreen();
  crt::Write("outside");
  crt::SetTextAttr(0x1F);
  crt::Window(20, 5, 30, 6);
  crt::GotoXY(3, 2);
  EXPECT_EQ(crt::WhereX(), 3);
  crt::Write("x");
  EXPECT_EQ(Ch(22, 6), 'x');
  crt::GotoXY(12, 1);  // past the window: ignored
  EXPECT_EQ(crt::WhereX(), 4);
  crt::ClrScr();
  EXPECT_EQ(Ch(22, 6), ' ');
  EXPECT_EQ(At(20, 5), 0x1F);
  EXPECT_EQ(At(19, 5), 0x07);
  EXPECT_EQ(Row(1, 1, 7), "outside");
  EXPECT_EQ(crt::WhereX(), 1);
  EXPECT_EQ(crt::WhereY(), 1);
}

TEST(CrtWriter, VideoMemoryIsTheCellImage) {
  FreshScreen();
  crt::PutCell(80, 25, 0xDB, 0x4E);
  crt::PutChar(1, 2, 'q');
  EXPECT_EQ(crt::VideoMemory()[3998], 0xDB);
  EXPECT_EQ(crt::VideoMemory()[3999], 0x4E);
  EXPECT_EQ(crt::VideoMemory()[160], 'q');
  EXPECT_EQ(crt::VideoMemory()[161], 0x07);
  crt::PutCell(81, 1, 'z', 0x07);  // off the screen: nothing written
  EXPECT_EQ(Ch(1, 2), 'q');
}

TEST(CrtKeys, FedKeysAreDecodedAsTheKeyboard) {
  crt::FeedKeys("a\x1b[A\r\x7f\x1b");
  const char want[] = {'a', 0, 72, 13, 8, 27};
  for (char w : want) EXPECT_EQ(crt::ReadKey(), w);
}

}  // namespace
