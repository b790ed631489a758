// SPDX-License-Identifier: MIT
// config_editor.cpp: ConfigEditor, the full-screen form over the title
// screen that creates and changes "QmBackup.Cfg".
//
// Items 1 to 16 stand in the left column, 17 and 19 to 26 in the right; 18
// is a hole that the loop turns into 6. The loop reads one character per
// pass and compares it with the navigation codes whether it came alone or
// as the scan code of an extended key, so the capital letters with those
// codes move the selection as the keys do. Config changes in memory as the
// user goes and reaches the file only on a Yes to the closing question.
#include "config/config_editor.h"

#include <cstdio>
#include <string>

#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "console/console_startup.h"
#include "console/crt.h"
#include "console/field_editor.h"
#include "console/text_helpers.h"
#include "console/title_screen.h"
#include "platform/path_helpers.h"
#include "platform/terminal.h"
#include "runtime/run_error.h"

namespace {

constexpr const char* ConfigFile = "QmBackup.Cfg";
constexpr int LastItem = 26;
constexpr int PathWidth = 39, DaysWidth = 3, MaskWidth = 12;
constexpr char MoreMark = '\xAF';  // code page 437 ">>"

enum Colour : std::uint8_t { Cyan = 3, LightGrey = 7, DarkGrey = 8, LightCyan = 11, White = 15 };

const CharSet PathChars = CharRange(32, 175);
const CharSet DigitChars = CharRange('0', '9');

const char* const LeftLabels[16] = {
    "Quillmar Path:", "  Backup Path:", "Archiver Path:", "     Archiver:",
    "Dated Backups:", " Screen Fades:", "  Backup Main:", "  Backup Data:",
    "  Backup File:", "  Backup Lang:", "  Backup Logs:", "  Backup Menu:",
    "  Backup Text:", "  Backup Msgs:", " Extra Path 1:", " Extra Path 2:",
};

struct Place {
  int LabelCol, ValueCol, Row;
};

Place PlaceOf(int item) {
  if (item <= 16) return {13, 29, item + 8};
  if (item == 17) return {44, 59, 13};
  return {44, 51, item - 4};
}

// The path field behind items 1, 2, 3, 15 and 16; nullptr for the others.
LString<80>* PathOf(int item) {
  switch (item) {
    case 1: return &Config.HostPath;
    case 2: return &Config.BackupPath;
    case 3: return &Config.ArchiverPath;
    case 15: return &Config.ExtraPath1;
    case 16: return &Config.ExtraPath2;
    default: return nullptr;
  }
}

// The switch byte behind items 5 to 14.
std::uint8_t& SwitchOf(int item) {
  switch (item) {
    case 5: return Config.DatedBackups;
    case 6: return Config.ScreenFades;
    default: return Config.AreaEnabled[item - 7];
  }
}

void WriteAt(int col, int row, std::string_view text) {
  crt::GotoXY(col, row);
  crt::Write(text);
}

void WriteValue(int item) {
  if (LString<80>* path = PathOf(item)) {
    // A path longer than its field shows its start and a mark that more follows.
    const std::string_view text = path->View();
    if (text.size() <= PathWidth) {
      crt::Write(text);
    } else {
      crt::Write(text.substr(0, PathWidth - 1));
      crt::Write(MoreMark);
    }
  } else if (item == 4) {
    // A damaged file may hold any row number: show blanks rather than
    // reading outside the table; the next Space brings it back to row 1.
    if (ValidArchiverIndex(Config.ArchiverIndex))
      crt::Write(ArchiverRow(Archivers, Config.ArchiverIndex).Name.View());
    else
      crt::Write("          ");
  } else if (item <= 14) {
    crt::Write(SwitchOf(item) ? "Enabled " : "Disabled");
  } else if (item == 17) {
    if (Config.DaysToKeep == 0) {
      crt::Write("Disabled");
    } else {
      crt::WriteNumber(Config.DaysToKeep);
      crt::Write("       ");
    }
  } else {
    crt::Write(Config.AreaMask[item - 19].View());
  }
}

void DrawForm(int selection) {
  for (int item = 1; item <= LastItem; ++item) {
    if (item == 18) continue;
    Place at = PlaceOf(item);
    crt::GotoXY(at.LabelCol, at.Row);
    crt::TextColor(item == selection ? White : DarkGrey);
    crt::Write(item <= 16 ? LeftLabels[item - 1] : item == 17 ? "Days to Keep:" : "Mask:");
    crt::GotoXY(at.ValueCol, at.Row);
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

// A path takes the record's 80 characters, scrolling in its 39 cells:
// Linux paths are long. The closing backslash is added where it fits.
void EditPath(LString<80>& path, int row) {
  char exitKey = 0;
  LString<255> typed = EditScrollingField(29, static_cast<std::uint8_t>(row), path.View(), PathWidth,
                                          LString<80>::Capacity, PathChars, true, exitKey);
  if (exitKey != 27) {
    path.Assign(typed.View());
    if (!path.Empty() && path.Last() != '\\' && path.Length() < LString<80>::Capacity) path.Append('\\');
  }
  WipeField(29, row, PathWidth);
}

void EditDaysToKeep() {
  WriteAt(59, 13, "        ");
  char number[4];
  std::snprintf(number, sizeof number, "%u", unsigned{Config.DaysToKeep});
  char exitKey = 0;
  LString<255> typed = EditField(59, 13, number, " ", "", DaysWidth, -1, DigitChars, true, exitKey);
  if (exitKey != 27) {
    unsigned days = 0;
    for (char digit : typed.View()) days = days * 10 + static_cast<unsigned>(digit - '0');
    Config.DaysToKeep = static_cast<std::uint8_t>(days > 30 ? 30 : days);
  }
  if (Config.DaysToKeep > 30) Config.DaysToKeep = 30;
}

void EditMask(int item) {
  LString<12>& mask = Config.AreaMask[item - 19];
  char exitKey = 0;
  LString<255> typed = EditField(51, static_cast<std::uint8_t>(item - 4), mask.View(), " ", "",
                                 MaskWidth, -1, PathChars, true, exitKey);
  if (exitKey != 27) mask.Assign(typed.View());
  else WipeField(51, item - 4, MaskWidth);
}

void ActOn(int item) {
  crt::TextColor(LightCyan);
  if (LString<80>* path = PathOf(item)) {
    EditPath(*path, PlaceOf(item).Row);
  } else if (item == 4) {
    Config.ArchiverIndex = Config.ArchiverIndex < 4 ? Config.ArchiverIndex + 1 : 1;
  } else if (item <= 14) {
    std::uint8_t& flag = SwitchOf(item);
    flag = flag == 0 ? 1 : 0;
  } else if (item == 17) {
    EditDaysToKeep();
  } else {
    EditMask(item);
  }
}

// The form loop: returns when Esc is read while browsing.
void BrowseForm() {
  int selection = 1;
  for (;;) {
    CursorHidden();
    if (selection == 18) selection = 6;
    DrawForm(selection);
    switch (static_cast<std::uint8_t>(crt::ReadKey())) {
      case 27: return;
      case 73: case 71: selection = 1; break;                     // PgUp, Home
      case 81: case 79: selection = LastItem; break;              // PgDn, End
      case 75: if (selection >= 17) selection -= 12; break;       // Left
      case 77: if (selection >= 5 && selection <= 14) selection += 12; break;  // Right
      case 72: if (selection > 1) --selection; break;             // Up
      case 80: if (selection < LastItem) ++selection; break;      // Down
      case 32: case 13: ActOn(selection); break;                  // Space, Enter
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
    if (ch == 13) return yes;
  }
}

// The DOS program dropped a failed save without a word; say so on the
// screen, wait for the user to read it, then stop with the error number.
[[noreturn]] void ReportFailedSave(int error) {
  char line[81];
  std::snprintf(line, sizeof line, "%s was not saved (DOS error %d). Press a key.", ConfigFile, error);
  crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
  crt::TextColor(LightCyan);
  crt::GotoXY(1, 25);
  crt::Write("                                                                               ");
  WriteAt(13, 25, line);
  CursorNormal();
  crt::ReadKey();
  RunErrorAt(error, ConfigFile);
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

  if (FileExists(ConfigFile)) LoadConfig(ConfigFile);
  else DefaultConfig();

  crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
  ShowTitleScreen();
  DrawHeading();
  BrowseForm();

  if (AskToSave()) {
    int error = SaveConfig(ConfigFile);
    if (error != 0) ReportFailedSave(error);
  }
  CursorNormal();
  Halt(0);
}
