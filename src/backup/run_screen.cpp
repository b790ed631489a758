// SPDX-License-Identifier: MIT
// run_screen.cpp: the progress box drawn over the title screen, the marks
// of the eleven progress slots; the base name of the combined archive is
// chosen here (backup_names.h makes it).
//
// Everything is drawn at fixed cells of the whole screen in code page 437;
// no clearing happens, so the title screen stays visible around the box.
#include "backup/run_screen.h"

#include "config/backup_area.h"
#include "config/archiver_table.h"
#include "config/backup_names.h"
#include "config/backup_config.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/text.h"
#include "runtime/globals.h"

namespace {

constexpr std::uint8_t BoxColour = 8, HeadColour = 15, LabelColour = 3, MarkColour = 11;
constexpr std::uint8_t BusyColour = 139, FailColour = 12;
constexpr std::uint8_t BusyMark = 0xF9, DoneMark = 0xFB, EmptyMark = 0xF8;

void WriteAt(int col, int row, std::uint8_t colour, std::string_view text) {
  crt::GotoXY(col, row);
  crt::TextColor(colour);
  crt::Write(text);
}

// Top or bottom border, columns 13..66: corner, 17 lines, "--", middle dot,
// "[", ten blanks, "]", middle dot, "-", 18 lines, corner.
void DrawBorder(int row, char left, char right) {
  LString<54> line{};
  line.Append(left);
  for (int i = 0; i < 17; ++i) line.Append('\xC4');
  line.Append("--\xFA[          ]\xFA-");
  for (int i = 0; i < 18; ++i) line.Append('\xC4');
  line.Append(right);
  WriteAt(13, row, BoxColour, line.View());
}

// The combined archive's line and headless name: "Archiving QMB-0307.Zip ",
// with the blank the table's extension closes with.
LString<32> ArchivingLine() {
  LString<32> line{};
  line.Assign("Archiving ");
  line.Append(CombinedArchiveName(BaseName.View(), ArchiveExt(ArchiverRow(Archivers, Config.ArchiverIndex))));
  line.Append(' ');
  return line;
}

}  // namespace

void PrepareRunScreen() {
  ReadClockDate();
  BaseName = ChooseBaseName(OverrideName.View(), Config.DatedBackups != 0, Clock.Month, Clock.Day);

  DrawBorder(7, '\xDA', '\xBF');
  LString<54> side{};
  side.Append('\xB3');
  for (int i = 0; i < 52; ++i) side.Append(' ');
  side.Append('\xB3');
  for (int row = 8; row <= 13; ++row) WriteAt(13, row, BoxColour, side.View());
  DrawBorder(14, '\xC0', '\xD9');
  WriteAt(36, 7, HeadColour, "Progress");
  WriteAt(36, 14, HeadColour, "Activity");
  for (const AreaInfo& a : Areas) WriteAt(a.LabelCol, a.Row, LabelColour, a.Label);
  LString<32> line = ArchivingLine();
  WriteAt(30, 13, LabelColour, line.View());
  if (VerboseOutput()) crt::ShowLine(TrimRight(line.View()));  // else the summary says it
}

void MarkArea(std::uint8_t slot, SlotState state) {
  crt::TextColor(MarkColour);
  crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
  if (slot >= 1 && slot <= AreaCount) {
    const AreaInfo& a = Area(slot);
    crt::GotoXY(a.LabelCol - 2, a.Row);
  } else if (slot == CombinedSlot) {
    crt::GotoXY(28, 13);
  }
  const char* word = nullptr;
  switch (state) {
    case SlotState::Busy:
      crt::TextColor(BusyColour);
      crt::Write(static_cast<char>(BusyMark));
      word = "busy";
      break;
    case SlotState::Done:
      crt::Write(static_cast<char>(DoneMark));
      word = "done";
      break;
    case SlotState::Skipped:
      crt::Write('-');
      word = "skipped";
      break;
    case SlotState::Empty:
      crt::Write(static_cast<char>(EmptyMark));
      word = "empty";
      break;
    case SlotState::Reused:
      crt::Write('=');
      word = "reused";
      break;
    case SlotState::Failed:
      crt::TextColor(FailColour);
      crt::Write('x');
      crt::TextColor(MarkColour);
      word = "FAILED";
      break;
  }
  LString<64> line{};
  if (slot >= 1 && slot <= AreaCount)
    line.Assign(Area(slot).Label);
  else if (slot == CombinedSlot)
    line.Assign(TrimRight(ArchivingLine().View()));
  else
    return;
  line.Append(": ");
  line.Append(word);
  if (VerboseOutput()) crt::ShowLine(line.View());  // else the summary says it
}
