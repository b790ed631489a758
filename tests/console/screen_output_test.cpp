// SPDX-License-Identifier: MIT
// screen_output_test.cpp: what reaches the terminal and what reaches a
// file: the presenter's batched differences and the headless plain lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/headless_output.h"
#include "console/screen_presenter.h"
#include "platform/vga_dac.h"

namespace {

// One element for each call of the sink, so the size counts writes and an empty vector means
// nothing was sent. Tests clear it before the step they measure.
std::vector<std::string> g_writes;
void Capture(const char* b, std::size_t n) { g_writes.emplace_back(b, n); }

struct Screen {
  // 25 rows of 80 cells, two bytes each: the character, then its attribute.
  std::uint8_t v[4000];
  Screen() {
    for (int i = 0; i < 2000; ++i) v[2 * i] = ' ', v[2 * i + 1] = 0x07;
  }
  void Put(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    // Columns and rows count from 1. Column 40 of row 12 is at 11 * 160 + 39 * 2 = 1838, with its
    // attribute at 1839.
    v[(row - 1) * 160 + (col - 1) * 2] = ch;
    v[(row - 1) * 160 + (col - 1) * 2 + 1] = attr;
  }
};

TEST(ScreenPresenter, FullScreenIsOneWriteThenOnlyChangedCells) {
  g_writes.clear();
  static crt::ScreenPresenter p(&Capture, crt::ColourMode::Basic);
  p.Begin();
  // Drops what Begin sent, so that the count below is for Present alone.
  g_writes.clear();
  Screen s;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) s.Put(c, r, static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1E);
  p.Present(s.v, 1, 1, 0x0607);
  ASSERT_EQ(g_writes.size(), 1u);
  // Attribute 0x1E is foreground 14, sent as 93, on background 1, sent as 44.
  EXPECT_NE(g_writes[0].find("\x1b[0;93;44m"), std::string::npos) << "yellow on blue";
  g_writes.clear();
  // In 0x8C bit 7 is blink (5), the background is 0 (49, the terminal's default) and the
  // foreground is 12 (91). Character 0xDB goes out as the UTF-8 full block.
  s.Put(40, 12, 0xDB, 0x8C);  // blinking light red block
  p.Present(s.v, 41, 12, 0x0607);
  ASSERT_EQ(g_writes.size(), 1u);
  const std::string& w = g_writes[0];
  EXPECT_NE(w.find("\x1b[12;40H\x1b[0;5;91;49m\xe2\x96\x88"), std::string::npos) << w;
  EXPECT_LT(w.size(), 60u) << "one cell, not the screen";
  g_writes.clear();
  p.Present(s.v, 41, 12, 0x0607);
  // An unchanged frame may still send cursor sequences. Each row of the test pattern contains an
  // A, so finding none means that no row was redrawn.
  EXPECT_TRUE(g_writes.empty() || g_writes[0].find('A') == std::string::npos);
}

TEST(ScreenPresenter, CursorShapes) {
  static crt::ScreenPresenter p(&Capture, crt::ColourMode::Basic);
  p.Begin();
  Screen s;
  // The high byte of a shape is the first scan line and the low byte the last: 0x0007 is a full
  // block, 0x0607 an underline, and 0x2020 hides the cursor.
  const struct { std::uint16_t shape; const char* want; } cases[] = {
      {0x2020, "\x1b[?25l"}, {0x0007, "\x1b[1 q\x1b[?25h"}, {0x0607, "\x1b[3 q\x1b[?25h"},
  };
  for (const auto& c : cases) {
    g_writes.clear();
    p.Present(s.v, 5, 6, c.shape);
    ASSERT_EQ(g_writes.size(), 1u);
    EXPECT_NE(g_writes[0].find(c.want), std::string::npos) << std::hex << c.shape;
  }
  g_writes.clear();
  p.End();
  ASSERT_EQ(g_writes.size(), 1u);
  // End must undo the terminal state in a single write: colours, cursor visibility and shape,
  // alternate screen and line wrap. The message prints seq + 1 to leave out the Esc byte, which
  // would act on the terminal showing the log.
  for (const char* seq : {"\x1b[0m", "\x1b[?25h", "\x1b[0 q", "\x1b[?1049l", "\x1b[?7h"})
    EXPECT_NE(g_writes[0].find(seq), std::string::npos) << seq + 1;
}

TEST(ScreenPresenter, TrueColourFollowsTheDac) {
  vga::ResetDac();
  static crt::ScreenPresenter p(&Capture, crt::ColourMode::TrueColour);
  p.Begin();
  Screen s;
  s.Put(1, 1, 'x', 0x01);
  g_writes.clear();
  p.Present(s.v, 1, 1, 0x2020);
  // Six-bit DAC values are scaled to eight bits: 42 of 63 becomes 170 of 255, and the 21 used
  // further down becomes 85. at(0) throws if nothing was written, so the test fails instead of
  // reading past the end.
  EXPECT_NE(g_writes.at(0).find("38;2;0;0;170;48;2;0;0;0m"), std::string::npos) << "blue from entry 1";
  g_writes.clear();
  p.Present(s.v, 1, 1, 0x2020);
  EXPECT_TRUE(g_writes.empty()) << "nothing changed, nothing sent";
  // The cells stay the same and only the palette changes. The presenter has to notice that too,
  // and with 2000 cells a full redraw cannot be shorter than 2000 bytes.
  vga::WriteDac(1, 0, 0, 21);
  g_writes.clear();
  p.Present(s.v, 1, 1, 0x2020);
  const std::string& w = g_writes.at(0);
  EXPECT_NE(w.find("38;2;0;0;85;"), std::string::npos) << "the darker entry, whole screen redrawn";
  EXPECT_GE(w.size(), 2000u);
  vga::ResetDac();
}

TEST(ScreenPresenter, MonochromeKeepsWhatStandsOut) {
  // Without colour, a bright foreground turns bold (1), dark grey dim (2), a coloured background
  // reverse (7) and bit 7 blink (5). 0x11, blue on blue, is still shown in reverse.
  const struct { std::uint8_t attr; const char* want; } cases[] = {
      {0x07, "\x1b[0m"},       {0x0F, "\x1b[0;1m"},   {0x08, "\x1b[0;2m"},
      {0x1F, "\x1b[0;1;7m"},   {0x11, "\x1b[0;7m"},   {0x8B, "\x1b[0;5;1m"},
  };
  static crt::ScreenPresenter p(&Capture, crt::ColourMode::Monochrome);
  for (const auto& c : cases) {
    p.Begin();
    Screen s;
    s.Put(1, 1, 'x', c.attr);
    g_writes.clear();
    p.Present(s.v, 1, 1, 0x2020);
    const std::string& w = g_writes.at(0);
    EXPECT_NE(w.find(std::string(c.want) + "x"), std::string::npos) << std::hex << int(c.attr);
    // These pieces would also match a cursor move to columns 30 to 49, such as "1;40H", so the
    // test keeps its cursor and its x in column 1.
    for (const char* colour : {"[0;3", "[0;9", ";3", ";4", ";9", "38;", "48;"})
      EXPECT_EQ(w.find(colour), std::string::npos) << std::hex << int(c.attr) << ": " << colour;
  }
}

TEST(ScreenPresenter, NoAlternateScreenClearsTheMainScreenAtTheEnd) {
  static crt::ScreenPresenter p(&Capture, crt::ColourMode::Basic, false);
  g_writes.clear();
  p.Begin();
  p.End();
  std::string all;
  for (const auto& w : g_writes) all += w;
  // The final letter is left off, so this covers both entering and leaving the alternate screen.
  EXPECT_EQ(all.find("\x1b[?1049"), std::string::npos) << "no alternate screen asked for";
  EXPECT_NE(all.rfind("\x1b[H\x1b[2J"), std::string::npos);
}

std::string g_out;
void Collect(void*, const char* b, std::size_t n) { g_out.append(b, n); }

TEST(HeadlessEcho, TeletypeLinesScreensLeftOut) {
  // The scripts capture nothing, which is what lets the lambdas convert to plain function
  // pointers. The first case also shows that blanks at the end of a line are trimmed and carriage
  // returns are not passed on.
  const struct { const char* name; void (*script)(crt::HeadlessEcho&); const char* want; } cases[] = {
      {"teletype lines and empty lines",
       [](crt::HeadlessEcho& e) { for (char c : std::string("\r\nBanner  \r\n\r\n")) e.Put(c); },
       "\nBanner\n\n"},
      {"drawn text is left out until the line feed",
       [](crt::HeadlessEcho& e) {
         // After a cursor move the text counts as drawn, so "Progress" is dropped together with
         // its line feed. That line feed ends the drawn state, and "Next" comes out.
         e.CursorMoved();
         for (char c : std::string("Progress\nNext\n")) e.Put(c);
       },
       "Next\n"},
      {"a partial teletype line comes out before a screen is drawn",
       [](crt::HeadlessEcho& e) {
         for (char c : std::string("Half")) e.Put(c);
         // The move ends the pending "Half" with a line feed of its own. The x after it is drawn
         // text and is lost, while Line still gets through.
         e.CursorMoved();
         e.Put('x');
         e.Line("Main: done");
       },
       "Half\nMain: done\n"},
      {"captured child lines, carriage return overwrites, code page 437 to UTF-8",
       [](crt::HeadlessEcho& e) {
         e.CursorMoved();
         e.Cleared();
         // Capture lets lines out even though the cursor was moved and the screen cleared. The
         // carriage return goes back to the start of the line, so "100%" replaces "10%"; the bell
         // is dropped and leading blanks stay.
         e.Capture(true);
         for (char c : std::string("adding: a 10%\radding: a 100%\r\n\xfb ok\a\r\n  tail")) e.Put(c);
         e.Capture(false);
       },
       "adding: a 100%\n\xe2\x88\x9a ok\n  tail\n"},
  };
  for (const auto& c : cases) {
    g_out.clear();
    crt::HeadlessEcho e(&Collect);
    c.script(e);
    // Comes before the comparison so that text still held back, such as a last line without a line
    // feed, is counted.
    e.Finish();
    EXPECT_EQ(g_out, c.want) << c.name;
    EXPECT_EQ(g_out.find('\x1b'), std::string::npos) << c.name;
  }
}

}  // namespace
