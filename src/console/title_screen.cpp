// SPDX-License-Identifier: MIT
// title_screen.cpp: the title image and its display.
//
// The image is built at compile time from its description: the two frame
// lines, the framed heading with its centred texts, and the ornaments as
// runs of one attribute. A run whose glyphs do not fill its columns exactly
// stops the build. Every cell not named is a blank in white on black.
#include "console/title_screen.h"

#include <cstring>
#include <string_view>

#include "console/console_startup.h"
#include "console/crt.h"
#include "console/version.h"

namespace {

constexpr std::uint8_t Blank = 0x0F;
constexpr std::string_view Heading = "Quillmar Backup";

struct Image { std::uint8_t Bytes[4000]; };

// The code page 437 cell of each glyph the image uses.
constexpr std::uint8_t CellOf(char32_t glyph) {
  switch (glyph) {
    case U'░': return 0xB0;
    case U'▒': return 0xB1;
    case U'▓': return 0xB2;
    case U'█': return 0xDB;
    case U'▄': return 0xDC;
    case U'▌': return 0xDD;
    case U'▐': return 0xDE;
    case U'▀': return 0xDF;
    case U'■': return 0xFE;
    case U'·': return 0xFA;
    case U'∙': return 0xF9;
    case U'─': return 0xC4;
    case U' ': return 0x20;
    default: throw "a glyph the image does not use";
  }
}

struct Run {
  int Row, First, Last;
  std::u32string_view Glyphs;
  std::uint8_t Attr;
};

// Rows 7 to 23: the ornaments, left shape then right shape.
constexpr Run Ornaments[] = {
    {7, 1, 1, U"▐", 0x09}, {7, 2, 5, U"▓▓▒▒", 0x19}, {7, 6, 9, U"▓▒▒░", 0x01},
    {7, 71, 77, U"░▒▒▓▓▓█", 0x01}, {7, 78, 79, U"░▒", 0x19},
    {8, 2, 5, U"▓▒░▒", 0x19}, {8, 6, 9, U"█▓▒░", 0x01}, {8, 70, 77, U"░░░▓██▓▒", 0x01},
    {8, 78, 79, U"▄▀", 0x09},
    {9, 2, 2, U"▐", 0x09}, {9, 3, 5, U"▓▒░", 0x19}, {9, 6, 10, U"█▓▒▒░", 0x01},
    {9, 69, 74, U"░▒▓▓██", 0x01}, {9, 75, 77, U"░▒▓", 0x19}, {9, 78, 78, U"▌", 0x09},
    {10, 3, 3, U"▀", 0x09}, {10, 4, 6, U"▓▒░", 0x19}, {10, 7, 10, U"█▓▓▒", 0x01},
    {10, 69, 72, U"▒▓██", 0x01}, {10, 73, 76, U"░▒▒▓", 0x19}, {10, 77, 77, U"▀", 0x09},
    {11, 5, 6, U"▀▀", 0x09}, {11, 7, 7, U"░", 0x19}, {11, 8, 10, U"██▓", 0x01},
    {11, 68, 70, U"▐▓█", 0x01}, {11, 71, 72, U"░▒", 0x19}, {11, 73, 74, U"▀▀", 0x09},
    {12, 6, 7, U"▒░", 0x01}, {12, 9, 10, U"▀█", 0x01}, {12, 69, 70, U"█▀", 0x01},
    {12, 72, 73, U"░▒", 0x01},
    {13, 4, 8, U"▒▓▒▒░", 0x01}, {13, 10, 10, U"▌", 0x01}, {13, 69, 69, U"▐", 0x01},
    {13, 71, 74, U"░▒▒▓", 0x01},
    {14, 3, 9, U"░▒▒▓▓▒▀", 0x01}, {14, 70, 75, U"▀▒▓▓▒░", 0x01},
    {15, 1, 1, U"▐", 0x01}, {15, 2, 2, U" ", 0x11}, {15, 4, 5, U"░▀", 0x01},
    {15, 73, 74, U"▀░", 0x01}, {15, 76, 77, U"█▌", 0x01},
    {16, 1, 1, U" ", 0x11}, {16, 2, 3, U"░▒", 0x19}, {16, 4, 4, U"▄", 0x01},
    {16, 74, 74, U"▄", 0x01}, {16, 75, 75, U"░", 0x19}, {16, 76, 76, U"█", 0x01},
    {17, 1, 6, U"░▒▓▓██", 0x19}, {17, 7, 7, U"▄", 0x09}, {17, 71, 71, U"▄", 0x01},
    {17, 72, 76, U"█▓▒░░", 0x19},
    {18, 1, 1, U"▐", 0x01}, {18, 2, 7, U"▒▓██▓▓", 0x19}, {18, 8, 8, U"▌", 0x01},
    {18, 70, 70, U"▐", 0x01}, {18, 71, 75, U"▒▓█▓▒", 0x19}, {18, 76, 76, U"▌", 0x01},
    {19, 2, 2, U"▀", 0x09}, {19, 3, 8, U"██▓▓▒░", 0x19}, {19, 70, 74, U"░▒▓▓█", 0x19},
    {19, 75, 75, U"▀", 0x01},
    {20, 4, 5, U"▀▀", 0x09}, {20, 6, 7, U"▒░", 0x19}, {20, 8, 8, U"▌", 0x01},
    {20, 70, 70, U"▐", 0x01}, {20, 71, 72, U"░▒", 0x19}, {20, 73, 73, U"▀", 0x01},
    {21, 4, 7, U"▄▒░▀", 0x01}, {21, 71, 74, U"▀░▒▄", 0x01},
    {22, 3, 5, U"▐▓▀", 0x01}, {22, 73, 75, U"▀▓▌", 0x01},
    {23, 4, 5, U"▀■", 0x01}, {23, 73, 74, U"■▀", 0x01},
};

// The lengths of the thirteen line runs of a frame line; after the 7th,
// 9th and 11th comes "-" before the dot.
constexpr int FrameRuns[13] = {1, 2, 3, 5, 6, 8, 12, 8, 6, 5, 2, 2, 1};

constexpr void Set(Image& im, int col, int row, std::uint8_t ch, std::uint8_t attr) {
  im.Bytes[(row - 1) * 160 + (col - 1) * 2] = ch;
  im.Bytes[(row - 1) * 160 + (col - 1) * 2 + 1] = attr;
}

// A text of n cells begins at column (80 - n) div 2 + 1.
constexpr int Centred(std::size_t n) { return (80 - static_cast<int>(n)) / 2 + 1; }

constexpr int Text(Image& im, int col, int row, std::string_view s, std::uint8_t attr) {
  for (char c : s) Set(im, col++, row, static_cast<std::uint8_t>(c), attr);
  return col;
}

constexpr void FrameLine(Image& im, int row) {
  int col = 1;
  Set(im, col++, row, CellOf(U'■'), 0x01);
  Set(im, col++, row, CellOf(U'·'), 0x01);
  for (int i = 0; i < 13; ++i) {
    for (int k = 0; k < FrameRuns[i]; ++k) Set(im, col++, row, CellOf(U'─'), 0x01);
    if (i == 6 || i == 8 || i == 10) Set(im, col++, row, '-', 0x01);
    Set(im, col++, row, CellOf(U'·'), 0x01);
  }
  if (col != 80) throw "the frame line does not end at column 80";
  Set(im, 80, row, CellOf(U'■'), 0x01);
}

constexpr Image Build() {
  Image im{};
  for (int i = 0; i < 2000; ++i) {
    im.Bytes[2 * i] = ' ';
    im.Bytes[2 * i + 1] = Blank;
  }
  FrameLine(im, 1);
  FrameLine(im, 6);
  for (int row = 2; row <= 5; ++row) {
    bool outer = row == 2 || row == 5;
    Set(im, 1, row, CellOf(outer ? U'▌' : U'█'), 0x01);
    Set(im, 80, row, CellOf(outer ? U'▐' : U'█'), 0x01);
  }
  int col = Centred(2 + Heading.size() + 2);
  Set(im, col++, 2, CellOf(U'·'), 0x08);
  Set(im, col++, 2, CellOf(U'∙'), 0x07);
  col = Text(im, col, 2, Heading, 0x0F);
  Set(im, col++, 2, CellOf(U'∙'), 0x07);
  Set(im, col++, 2, CellOf(U'·'), 0x08);
  // "Version", a blank and the version written by ShowTitleScreen.
  Text(im, Centred(7 + 1 + 3), 3, "Version", 0x08);
  Text(im, Centred(MakerLine.size()), 4, MakerLine, 0x03);
  Text(im, Centred(CopyrightLine.size()), 5, CopyrightLine, 0x0B);
  for (const Run& r : Ornaments) {
    if (static_cast<int>(r.Glyphs.size()) != r.Last - r.First + 1) throw "a run does not fill its columns";
    for (int c = r.First; c <= r.Last; ++c) Set(im, c, r.Row, CellOf(r.Glyphs[c - r.First]), r.Attr);
  }
  return im;
}

constexpr Image Built = Build();

// The array the program copies from, spelled out of the built image.
#define QMB_B1(i) Built.Bytes[i],
#define QMB_B10(i) QMB_B1(i) QMB_B1(i + 1) QMB_B1(i + 2) QMB_B1(i + 3) QMB_B1(i + 4) \
  QMB_B1(i + 5) QMB_B1(i + 6) QMB_B1(i + 7) QMB_B1(i + 8) QMB_B1(i + 9)
#define QMB_B100(i) QMB_B10(i) QMB_B10(i + 10) QMB_B10(i + 20) QMB_B10(i + 30) QMB_B10(i + 40) \
  QMB_B10(i + 50) QMB_B10(i + 60) QMB_B10(i + 70) QMB_B10(i + 80) QMB_B10(i + 90)
#define QMB_B1000(i) QMB_B100(i) QMB_B100(i + 100) QMB_B100(i + 200) QMB_B100(i + 300) \
  QMB_B100(i + 400) QMB_B100(i + 500) QMB_B100(i + 600) QMB_B100(i + 700) QMB_B100(i + 800) \
  QMB_B100(i + 900)

}  // namespace

const std::uint8_t TitleScreen[4000] = {QMB_B1000(0) QMB_B1000(1000) QMB_B1000(2000) QMB_B1000(3000)};

#undef QMB_B1
#undef QMB_B10
#undef QMB_B100
#undef QMB_B1000

void ShowTitleScreen() {
  crt::ClrScr();
  CursorHidden();
  std::memcpy(crt::VideoMemory(), TitleScreen, sizeof TitleScreen);
  crt::GotoXY(43, 3);
  crt::TextColor(8);
  crt::Write(VersionText);
}
