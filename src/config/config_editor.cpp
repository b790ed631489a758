// SPDX-License-Identifier: MIT
// config_editor.cpp: ConfigEditor, the full-screen form over the title
// screen that creates and changes "QmBackup.Cfg".
//
// The form is the table of form_items: each item is drawn at its place,
// the arrow keys follow its neighbours, and Space or Enter acts by its
// kind. The loop reads one character per pass and compares it with the
// navigation codes whether it came alone or as the scan code of an extended
// key, so the capital letters with those codes move the selection as the
// keys do. Config changes in memory as the user goes and reaches the file
// only on a Yes to the closing question.
#include "config/config_editor.h"

#include <cstdio>
#include <string>

#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/form_items.h"
#include "console/console_startup.h"
#include "console/crt.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "console/text_helpers.h"
#include "console/title_screen.h"
#include "platform/path_helpers.h"
#include "platform/terminal.h"
#include "runtime/run_error.h"

namespace {

constexpr int PathWidth = 39, DaysWidth = 3;
constexpr char MoreMark = '\xAF';  // code page 437 ">>"

enum Colour : std::uint8_t { Cyan = 3, LightGrey = 7, DarkGrey = 8, LightCyan = 11, White = 15 };

const CharSet PathChars = CharRange(FirstTypedChar, LastTypedChar);
const CharSet DigitChars = CharRange('0', '9');

void WriteAt(int col, int row, std::string_view text) {
  crt::GotoXY(col, row);
  crt::Write(text);
}

void WriteValue(const FormItem& item) {
  switch (item.Kind) {
    case ItemKind::Path: {
      // A path longer than its field shows its start and a mark that more follows.
      const std::string_view text = PathOf(item, Config).View();
      if (text.size() <= PathWidth) {
        crt::Write(text);
      } else {
        crt::Write(text.substr(0, PathWidth - 1));
        crt::Write(MoreMark);
      }
      break;
    }
    case ItemKind::Choice:
      // A damaged file may hold any row number: show blanks rather than
      // reading outside the table; the next Space brings it back to row 1.
      if (ValidArchiverIndex(ByteOf(item, Config)))
        crt::Write(ArchiverRow(Archivers, ByteOf(item, Config)).Name.View());
      else
        crt::Write("          ");
      break;
    case ItemKind::Switch:
      crt::Write(ByteOf(item, Config) ? "Enabled " : "Disabled");
      break;
    case ItemKind::Number:
      if (ByteOf(item, Config) == 0) {
        crt::Write("Disabled");
      } else {
        crt::WriteNumber(ByteOf(item, Config));
        crt::Write("       ");
      }
      break;
    case ItemKind::Mask:
      crt::Write(MaskOf(item, Config).View());
      break;
  }
}

void DrawForm(const FormItem& selection) {
  for (const FormItem& item : FormItems()) {
    crt::GotoXY(item.LabelCol, item.Row);
    crt::TextColor(&item == &selection ? White : DarkGrey);
    crt::Write(item.Label);
    crt::GotoXY(item.ValueCol, item.Row);
    crt::TextColor(Cyan);
    WriteValue(item);
  }
}

void DrawHeading() {
  static constexpr std::string_view Heading = "C O N F I G U R A T I O N";
  crt::GotoXY(28, 7);
  for (int pos = 1; pos <= static_cast<int>(Heading.size()); ++pos) {
    if (pos <= 4 || pos >= 22) crt::TextColor(DarkGrey);
    else if (pos <= 9 || pos >= 16) crt::TextColor(LightGrey);
    else crt::TextColor(White);
    crt::Write(Heading[pos - 1]);
  }
}

// After an edit left with Esc the field still shows the discarded text,
// which may be longer than the value kept; blank the field so that the
// next drawing shows only what is stored.
void WipeField(int col, int row, int width) {
  PutText(col, row, RepeatChar(" ", width).View());
}

// The bottom row, free while the form is browsed, tells why a value was
// not taken until the next key is read.
constexpr int NoticeRow = 25;
void ShowNotice(std::string_view text) {
  crt::TextColor(LightCyan);
  WriteAt(1, NoticeRow, text);
}
void WipeNotice() { PutText(1, NoticeRow, RepeatChar(" ", crt::ScreenCols - 1).View()); }

// A path takes the record's 80 characters, scrolling in its 39 cells:
// Linux paths are long. The closing backslash is added where it fits; a
// path it cannot close keeps the value it had, and the notice says why.
// True when a notice now stands on the bottom row.
bool EditPath(const FormItem& item) {
  LString<80>& path = PathOf(item, Config);
  char exitKey = 0;
  LString<255> typed = EditScrollingField(item.ValueCol, item.Row, path.View(), PathWidth,
                                          LString<80>::Capacity, PathChars, true, exitKey);
  WipeField(item.ValueCol, item.Row, PathWidth);
  if (static_cast<std::uint8_t>(exitKey) == key::Esc) return false;
  if (const std::string refusal = PathRefusal(typed.View()); !refusal.empty()) {
    ShowNotice(refusal);
    return true;
  }
  StorePath(path, typed.View());
  return false;
}

void EditDaysToKeep(const FormItem& item) {
  std::uint8_t& days = ByteOf(item, Config);
  WriteAt(item.ValueCol, item.Row, "        ");
  char number[4];
  std::snprintf(number, sizeof number, "%u", unsigned{days});
  char exitKey = 0;
  LString<255> typed = EditField(item.ValueCol, item.Row, number, " ", "", DaysWidth, -1, DigitChars, true, exitKey);
  if (static_cast<std::uint8_t>(exitKey) != key::Esc) {
    unsigned typedDays = 0;
    for (char digit : typed.View()) typedDays = typedDays * 10 + static_cast<unsigned>(digit - '0');
    days = static_cast<std::uint8_t>(typedDays > MaxDaysToKeep ? MaxDaysToKeep : typedDays);
  }
  if (days > MaxDaysToKeep) days = MaxDaysToKeep;
}

void EditMask(const FormItem& item) {
  LString<12>& mask = MaskOf(item, Config);
  char exitKey = 0;
  LString<255> typed = EditField(item.ValueCol, item.Row, mask.View(), " ", "", static_cast<int>(MaskLength), -1, PathChars, true, exitKey);
  if (static_cast<std::uint8_t>(exitKey) != key::Esc) mask.Assign(typed.View());
  else WipeField(item.ValueCol, item.Row, static_cast<int>(MaskLength));
}

// True when a notice now stands on the bottom row.
bool ActOn(const FormItem& item) {
  crt::TextColor(LightCyan);
  switch (item.Kind) {
    case ItemKind::Path: return EditPath(item);
    case ItemKind::Choice: ByteOf(item, Config) = NextArchiver(ByteOf(item, Config)); break;
    case ItemKind::Switch: {
      std::uint8_t& flag = ByteOf(item, Config);
      flag = flag == 0 ? 1 : 0;
      break;
    }
    case ItemKind::Number: EditDaysToKeep(item); break;
    case ItemKind::Mask: EditMask(item); break;
  }
  return false;
}

// The form loop: returns when Esc is read while browsing.
void BrowseForm() {
  const std::span<const FormItem> items = FormItems();
  std::size_t selection = 0;
  bool notice = false;
  for (;;) {
    CursorHidden();
    const FormItem& item = items[selection];
    DrawForm(item);
    const char ch = crt::ReadKey();
    if (notice) WipeNotice();
    notice = false;
    switch (static_cast<std::uint8_t>(ch)) {
      case key::Esc: return;
      case key::PgUp: case key::Home: selection = 0; break;
      case key::PgDn: case key::End: selection = items.size() - 1; break;
      case key::Left: selection = item.Left; break;
      case key::Right: selection = item.Right; break;
      case key::Up: selection = item.Up; break;
      case key::Down: selection = item.Down; break;
      case key::Space: case key::Enter: notice = ActOn(item); break;
      default: break;
    }
  }
}

// "Save this configuration?": Y, N and a blank flip the answer, Enter ends.
bool AskToSave() {
  crt::TextColor(LightGrey);
  WriteAt(26, 25, "Save this configuration?");
  crt::TextColor(White);
  bool yes = true;
  for (;;) {
    WriteAt(52, 25, yes ? "Yes" : "No ");
    char ch = crt::ReadKey();
    char up = UpcaseChar(ch);
    if (up == 'N') yes = false;
    else if (up == 'Y') yes = true;
    else if (up == ' ') yes = !yes;
    if (static_cast<std::uint8_t>(ch) == key::Enter) return yes;
  }
}

// The DOS program dropped a failed save without a word; say so on the
// screen, wait for the user to read it, then stop with the error number.
[[noreturn]] void ReportFailedSave(int error) {
  char line[81];
  std::snprintf(line, sizeof line, "%.*s was not saved (DOS error %d). Press a key.",
                static_cast<int>(ConfigFileName.size()), ConfigFileName.data(), error);
  crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
  crt::TextColor(LightCyan);
  crt::GotoXY(1, 25);
  crt::Write("                                                                               ");
  WriteAt(13, 25, line);
  CursorNormal();
  crt::ReadKey();
  RunErrorAt(error, ConfigFileName);
}

}  // namespace

void ConfigEditor() {
  if (!crt::OnTerminal()) {
    crt::WriteLn();
    crt::WriteLn("        The configuration editor needs a terminal of at least 80 x 25.");
    int cols = 0, rows = 0;
    if (term::TerminalSize(cols, rows) && (cols < crt::ScreenCols || rows < crt::ScreenRows)) {
      // The usual reason on a terminal: a window a row or a column short.
      crt::WriteLn("        This terminal is " + std::to_string(cols) + " x " + std::to_string(rows) + ".");
      crt::WriteLn("        Make it at least 80 x 25 and run QMBACKUP -C again.");
    } else {
      crt::WriteLn("        Run QMBACKUP -C from an interactive terminal.");
    }
    crt::WriteLn();
    Halt(1);
  }

  if (FileExists(ConfigFileName)) LoadConfig(ConfigFileName);
  else DefaultConfig();

  crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
  ShowTitleScreen();
  DrawHeading();
  BrowseForm();

  if (AskToSave()) {
    int error = SaveConfig(ConfigFileName);
    if (error != 0) ReportFailedSave(error);
  }
  CursorNormal();
  Halt(0);
}
