// SPDX-License-Identifier: MIT
// Tests of the line field editor: scripted keys over the in-memory screen,
// checking the returned text, the exit key, the field's cells and where the
// cursor ends.
#include <gtest/gtest.h>

#include "screen_cells.h"

#include <string>

#include "console/field_editor.h"
#include "console/console_startup.h"
#include "console/crt.h"

namespace {

// Keys as a terminal sends them.
const std::string Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D";
const std::string Home = "\x1b[H", End = "\x1b[F", Ins = "\x1b[2~", Del = "\x1b[3~";
const std::string PgUp = "\x1b[5~", PgDn = "\x1b[6~", F1 = "\x1bOP", F10 = "\x1b[21~";
// Escape alone is also the first byte of the longer sequences above, so the test that uses it
// feeds it last, with nothing after it that could be taken as the rest of a sequence.
const std::string Bs = "\x7f", Enter = "\r", Tab = "\t", CtrlY = "\x19", Esc = "\x1b";

// A field of width 5 covers columns 10 to 14. Expected cursor columns are written as Col plus the
// offset in the field.
constexpr int Col = 10, Row = 5;

using screen_cells::At;
using screen_cells::Cells;
using screen_cells::Ch;

const CharSet Printable = CharRange(32, 175);
const CharSet Digits = CharRange('0', '9');

struct Outcome {
  std::string Text;
  int Exit;
};

class FieldEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt::Startup();
    crt::Window(1, 1, 80, 25);
    // ClrScr fills the cells with the current attribute, so the colour is set before it. Window
    // and colour are shared by all tests and would otherwise carry over from the one before.
    crt::SetTextAttr(0x07);
    crt::ClrScr();
  }

  // The keys are queued before the editor runs, so they must end in an exit key for the edit to
  // finish. A start of -1 puts the cursor after the text, or on the last cell if the field is
  // full.
  static Outcome Edit(const std::string& keys, std::string_view text, int width, bool insert = true,
                      int start = -1, const CharSet& allowed = Printable,
                      std::string_view fill = " ", std::string_view mask = "") {
    crt::FeedKeys(keys);
    char exitKey = 0;
    LString<255> got = EditField(Col, Row, text, fill, mask, static_cast<std::int16_t>(width),
                                 static_cast<std::int16_t>(start), allowed, insert, exitKey);
    return {std::string(got.View()), static_cast<std::uint8_t>(exitKey)};
  }
};

// One scripted edit: what is typed into which field, and how it ends.
struct EditCase {
  const char* Name;
  const char* Initial;
  int Width;
  bool Insert;
  std::string Keys;
  const char* Text;    // returned text
  const char* Shown;   // the field's cells afterwards
  int CursorCol;       // screen column of the cursor when the edit ended
};

TEST_F(FieldEditorTest, ScriptedEditsGiveTextCellsAndCursor) {
  // In insert mode a full field takes no more characters. In overwrite mode the cursor stays on
  // the last cell, so "xy" on ABCDE writes x and then y over it: ABCDy. Backspace on that last
  // cell removes the E under the cursor, not the D before it. The character H has the code 72,
  // which is also Up's exit code, and the last case shows that the two are told apart.
  const EditCase cases[] = {
      {"typing into an empty field", "", 6, true, "abc" + Enter, "abc", "abc   ", Col + 3},
      {"a long text is cut to the width", "ABCDEFGH", 5, true, Enter, "ABCDE", "ABCDE", Col + 4},
      {"insert into a full field changes nothing", "ABCDE", 5, true, "x" + Enter, "ABCDE", "ABCDE", Col + 4},
      {"overwrite at the last cell stays there", "ABCDE", 5, false, "xy" + Enter, "ABCDy", "ABCDy", Col + 4},
      {"overwrite from the start", "ABCDE", 5, false, Home + "xy" + Enter, "xyCDE", "xyCDE", Col + 2},
      {"insert in the middle shifts the rest", "ACD", 6, true, Home + Right + "B" + Enter, "ABCD", "ABCD  ", Col + 2},
      {"insert fills the field to its last cell", "ABC", 4, true, Home + "x" + Enter, "xABC", "xABC", Col + 1},
      {"Backspace on the last cell of a full field", "ABCDE", 5, true, Bs + Enter, "ABCD", "ABCD ", Col + 4},
      {"Backspace after the end", "ABCD", 6, true, Bs + Enter, "ABC", "ABC   ", Col + 3},
      {"Backspace in the middle", "ABCD", 6, true, Left + Bs + Enter, "ABD", "ABD   ", Col + 2},
      {"Backspace at the first cell does nothing", "ABCD", 6, true, Home + Bs + Enter, "ABCD", "ABCD  ", Col},
      {"Del under the cursor", "ABCD", 6, true, Home + Del + Enter, "BCD", "BCD   ", Col},
      {"Del after the end does nothing", "AB", 5, true, Del + Enter, "AB", "AB   ", Col + 2},
      {"Right stops at the end of the text", "AB", 5, true, Home + Right + Right + Right + Enter, "AB", "AB   ", Col + 2},
      {"Right stops at the last cell", "ABCDE", 5, true, Home + Right + Right + Right + Right + Right + Right + Enter, "ABCDE", "ABCDE", Col + 4},
      {"End of a full field is its last cell", "ABCDE", 5, true, Home + End + Enter, "ABCDE", "ABCDE", Col + 4},
      {"Ctrl-Y clears, typing starts again", "ABC", 5, true, CtrlY + "z" + Enter, "z", "z    ", Col + 1},
      {"Ins turns insert into overwrite", "ABC", 5, true, Home + Ins + "x" + Enter, "xBC", "xBC  ", Col + 1},
      {"an H is typed, Up ends the edit", "", 5, true, "H" + Up, "H", "H    ", Col + 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    crt::ClrScr();
    Outcome got = Edit(c.Keys, c.Initial, c.Width, c.Insert);
    EXPECT_EQ(got.Text, c.Text);
    EXPECT_EQ(Cells(Col, Row, c.Width), c.Shown);
    EXPECT_EQ(crt::WhereX(), c.CursorCol);
    EXPECT_EQ(crt::WhereY(), Row);
  }
}

TEST_F(FieldEditorTest, EveryExitKeyEndsTheEditWithItsCode) {
  const struct {
    std::string Key;
    // For Up this is the second of the two bytes, 0 and 72, that ReadKey gives for the key; the
    // leading zero is not passed on.
    int Code;
  } keys[] = {{Enter, 13}, {Tab, 9}, {Esc, 27}, {F1, 59}, {F10, 68},
              {Up, 72},    {PgUp, 73}, {Down, 80}, {PgDn, 81}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.Code);
    // Esc, like every exit, hands back the edited text; the caller discards it.
    Outcome got = Edit("xy" + k.Key, "AB", 8);
    EXPECT_EQ(got.Exit, k.Code);
    EXPECT_EQ(got.Text, "ABxy");
  }
}

TEST_F(FieldEditorTest, OnlyAllowedCharactersAreTyped) {
  // The a, the control character and the H are dropped without ending the edit, although H shares
  // the code 72 with Up. The three digits then fill the field.
  Outcome got = Edit("4a5" + std::string("\x01") + "H6" + Enter, "", 3, true, -1, Digits);
  EXPECT_EQ(got.Text, "456");
  EXPECT_EQ(got.Exit, 13);
  EXPECT_EQ(Cells(Col, Row, 3), "456");
}

TEST_F(FieldEditorTest, StartPositionIsHeldToTheTextAndTheField) {
  const struct {
    const char* Text;
    int Width, Start, CursorCol;
  } cases[] = {
      {"", 5, -1, Col},          // empty text: the first cell
      {"ABCDE", 5, -1, Col + 4},  // full field: the last cell, not past it
      {"AB", 5, 10, Col + 2},    // past the end: the end
      {"ABCD", 6, 1, Col + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The edit runs in overwrite mode, because an x inserted into a full field would change
    // nothing and the start would not show.
    crt::FeedKeys("x" + Enter);
    char exitKey = 0;
    // The cursor's first position shows in where the x lands.
    LString<255> got = EditField(Col, Row, c.Text, " ", "", c.Width, c.Start, Printable, false, exitKey);
    std::string want = c.Text;
    // The expected text follows from the column. "ABCD" with start 1 gives offset 1, so the x
    // replaces B: AxCD. "AB" with start 10 is held to offset 2, the end, so the x is appended:
    // ABx.
    int p = c.CursorCol - Col;
    if (p < static_cast<int>(want.size())) want[p] = 'x';
    else want += 'x';
    EXPECT_EQ(std::string(got.View()), want);
  }
}

TEST_F(FieldEditorTest, MaskAndFillShowInsteadOfTheText) {
  // Fill and mask have two characters each, but only the first of each is shown. Left and
  // Backspace remove the c, so three stars and three dots remain while the returned text is abd.
  Outcome got = Edit("abcd" + Left + Bs + Enter, "", 6, true, -1, Printable, "._", "*#");
  EXPECT_EQ(got.Text, "abd");
  EXPECT_EQ(Cells(Col, Row, 6), "***...");
  got = Edit(Home + "x" + Enter, "abd", 6, true, -1, Printable, "._", "*#");
  EXPECT_EQ(got.Text, "xabd");
  EXPECT_EQ(Cells(Col, Row, 6), "****..");
  // An empty fill is a blank.
  Edit(Enter, "ab", 4, true, -1, Printable, "");
  EXPECT_EQ(Cells(Col, Row, 4), "ab  ");
}

TEST_F(FieldEditorTest, FieldTakesTheCurrentColourAndTouchesNothingElse) {
  // The markers stand in columns 9 and 14, directly beside the four cells of the field, so a write
  // one cell too far would show.
  crt::PutCell(Col - 1, Row, 'L', 0x1E);
  crt::PutCell(Col + 4, Row, 'R', 0x1E);
  crt::TextColor(11);
  Edit("ab" + Enter, "", 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(Col + i, Row), 0x0B) << i;
  EXPECT_EQ(Ch(Col - 1, Row), 'L');
  EXPECT_EQ(At(Col - 1, Row), 0x1E);
  EXPECT_EQ(Ch(Col + 4, Row), 'R');
  EXPECT_EQ(At(Col + 4, Row), 0x1E);
}

TEST_F(FieldEditorTest, CursorShapeFollowsTheMode) {
  Edit(Enter, "ab", 4, true);
  EXPECT_EQ(crt::CursorShape(), 0x0607);
  Edit(Enter, "ab", 4, false);
  EXPECT_EQ(crt::CursorShape(), 0x0007);
  // Ins switches from insert to overwrite before Enter, so the shape is that of overwrite mode,
  // and it is still set after the editor has returned.
  Edit(Ins + Enter, "ab", 4, true);
  EXPECT_EQ(crt::CursorShape(), 0x0007);
}

// A text longer than its cells: the shown part follows the cursor, the
// field's neighbours stay, and the capacity holds as the width did.
TEST_F(FieldEditorTest, ScrollingFieldKeepsTheCapacityInItsCells) {
  // Each case shows 6 cells of at most 12 characters. After abcdefghij the cursor stands behind
  // the j at offset 10 and needs a cell of its own, so offsets 5 to 10 show: "fghij ". With 12
  // characters the cursor stays on the l at offset 11, and offsets 6 to 11 show. Six times Left
  // from offset 10 leads to 4, one before the first shown, so the view moves to start there.
  struct Case {
    const char* Name;
    std::string Initial, Keys, Text, Shown;
    int CursorCol;
  } cases[] = {
      {"typing past the width scrolls", "", "abcdefghij" + Enter, "abcdefghij", "fghij ", Col + 5},
      {"the capacity stops typing", "", "abcdefghijklmnopqrstuvwxyz" + Enter, "abcdefghijkl", "ghijkl", Col + 5},
      {"Home shows the start", "abcdefghij", Home + Enter, "abcdefghij", "abcdef", Col},
      {"Home, then End", "abcdefghij", Home + End + Enter, "abcdefghij", "fghij ", Col + 5},
      {"insert near the start of a long text", "abcdefghij", Home + Right + "X" + Enter, "aXbcdefghij", "aXbcde", Col + 2},
      {"Backspace at the end pulls the text back", "abcdefghij", Bs + Bs + Bs + Enter, "abcdefg", "cdefg ", Col + 5},
      {"Ctrl-Y clears the whole text", "abcdefghij", CtrlY + "z" + Enter, "z", "z     ", Col + 1},
      {"Left past the shown part scrolls back", "abcdefghij", Left + Left + Left + Left + Left + Left + "X" + Enter,
       "abcdXefghij", "Xefghi", Col + 1},
      {"a full text: the cursor stays on the last character", "abcdefghijkl", "XY" + Enter, "abcdefghijkl", "ghijkl", Col + 5},
  };
  // Set once, outside the loop. The screen is not cleared between cases, so the markers must
  // outlast every edit, and each edit has to redraw what the one before left in the cells.
  crt::PutCell(Col - 1, Row, 'L', 0x1E);
  crt::PutCell(Col + 6, Row, 'R', 0x1E);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    crt::FeedKeys(c.Keys);
    char exitKey = 0;
    LString<255> got = EditScrollingField(Col, Row, c.Initial, 6, 12, Printable, true, exitKey);
    EXPECT_EQ(std::string(got.View()), c.Text);
    EXPECT_EQ(exitKey, 13);
    EXPECT_EQ(Cells(Col, Row, static_cast<int>(c.Shown.size())), c.Shown);
    EXPECT_EQ(crt::WhereX(), c.CursorCol);
    EXPECT_EQ(Ch(Col - 1, Row), 'L');
    EXPECT_EQ(Ch(Col + 6, Row), 'R');
  }
}

TEST(PutTextTest, WritesCharacterBytesOnlyAndStopsAtTheScreenEnd) {
  crt::Startup();
  crt::PutCell(79, 25, 'a', 0x4F);
  crt::PutCell(80, 25, 'b', 0x4F);
  crt::PutCell(1, 3, 'c', 0x4F);
  PutText(80, 2, "XY");  // runs on into the next row, as screen memory does
  // Only P and Q have cells left on the last row; R and S fall past the end of the screen and are
  // dropped.
  PutText(79, 25, "PQRS");
  PutText(5, 5, "");
  EXPECT_EQ(Ch(80, 2), 'X');
  EXPECT_EQ(Ch(1, 3), 'Y');
  EXPECT_EQ(At(1, 3), 0x4F);
  EXPECT_EQ(Ch(79, 25), 'P');
  EXPECT_EQ(Ch(80, 25), 'Q');
  EXPECT_EQ(At(80, 25), 0x4F);
}

// A count of 0 still gives one character, and only the first character of the text is repeated. An
// empty text has none to repeat and gives an empty result even for a count of 4.
TEST(RepeatCharTest, FirstCharacterAtLeastOnce) {
  EXPECT_EQ(RepeatChar("ab", 0).View(), "a");
  EXPECT_EQ(RepeatChar("x", 3).View(), "xxx");
  EXPECT_EQ(RepeatChar("x", 255).Length(), 255u);
  EXPECT_EQ(RepeatChar("", 4).View(), "");
}

}  // namespace
