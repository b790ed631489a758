// SPDX-License-Identifier: MIT
// Tests of the run screen: the box and its labels cell for cell, the marks
// of every slot in every state, the base name of the combined archive and
// the names that -B may not give.
#include <gtest/gtest.h>

#include "screen_cells.h"

#include <cstdio>
#include <string>

#include "config/backup_area.h"
#include "backup/run_screen.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "console/crt.h"
#include "platform/dos_clock.h"
#include "runtime/globals.h"

namespace {

using screen_cells::At;
using screen_cells::Cells;
using screen_cells::Ch;

class RunScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt::Startup();
    crt::Window(1, 1, 80, 25);
    crt::SetTextAttr(0x07);
    crt::ClrScr();
    InitArchiverTable(Archivers);
    Config = BackupConfig{};
    Config.ArchiverIndex = 1;
    OverrideName.Clear();
    BaseName.Clear();
  }
};

TEST_F(RunScreenTest, BoxLabelsAndArchivingLineStandWhereTheyBelong) {
  Config.ArchiverIndex = 3;
  OverrideName.Assign("Nightly");
  PrepareRunScreen();

  std::string top = "\xDA" + std::string(17, '\xC4') + "--\xFA[ Progress ]\xFA-" + std::string(18, '\xC4') + "\xBF";
  std::string bottom = "\xC0" + std::string(17, '\xC4') + "--\xFA[ Activity ]\xFA-" + std::string(18, '\xC4') + "\xD9";
  EXPECT_EQ(Cells(13, 7, 54), top);
  EXPECT_EQ(Cells(13, 14, 54), bottom);
  EXPECT_EQ(Ch(34, 7), '[');
  EXPECT_EQ(Ch(45, 7), ']');
  for (int row = 8; row <= 13; ++row) {
    EXPECT_EQ(Ch(13, row), 0xB3) << row;
    EXPECT_EQ(Ch(66, row), 0xB3) << row;
    EXPECT_EQ(At(13, row), 0x08) << row;
  }
  EXPECT_EQ(At(13, 7), 0x08);
  EXPECT_EQ(At(36, 7), 0x0F);   // "Progress" in white
  EXPECT_EQ(At(36, 14), 0x0F);
  EXPECT_EQ(Ch(12, 7), ' ');    // nothing drawn outside the box
  EXPECT_EQ(Ch(67, 7), ' ');

  for (int n = 1; n <= AreaCount; ++n) {
    const AreaInfo& a = Area(n);
    EXPECT_EQ(Cells(a.LabelCol, a.Row, static_cast<int>(a.Label.size())), std::string(a.Label)) << n;
    EXPECT_EQ(At(a.LabelCol, a.Row), 0x03) << n;
  }
  EXPECT_EQ(Cells(19, 8, 14), "Main Directory");
  EXPECT_EQ(Cells(48, 10, 17), "Message Directory");
  EXPECT_EQ(Cells(48, 12, 17), "Extra Directory 2");
  // The archiving line ends in the extension's blank; the side line follows.
  EXPECT_EQ(Cells(30, 13, 24), "Archiving Nightly.Lzh   ");
  EXPECT_EQ(At(30, 13), 0x03);
  EXPECT_EQ(BaseName.View(), "Nightly");
}

TEST_F(RunScreenTest, BaseNameFromOverrideDateOrDefault) {
  Config.DatedBackups = 1;
  OverrideName.Assign("MyBack");
  PrepareRunScreen();
  EXPECT_EQ(BaseName.View(), "MyBack");   // -B wins over dated backups, case kept

  OverrideName.Clear();
  PrepareRunScreen();
  std::uint16_t y, m, d;
  dos::GetDate(y, m, d);
  char want[16];
  std::snprintf(want, sizeof want, "QMB-%02u%02u", m, d);
  EXPECT_EQ(BaseName.View(), want);
  EXPECT_EQ(Clock.Month, m);

  Config.DatedBackups = 0;
  PrepareRunScreen();
  EXPECT_EQ(BaseName.View(), "QMBackup");
  EXPECT_EQ(Cells(30, 13, 23), "Archiving QMBackup.Zip ");
}

TEST_F(RunScreenTest, MarksOfEverySlotAndState) {
  struct Case { SlotState State; std::uint8_t Char; std::uint8_t Attr; };
  const Case cases[] = {
      {SlotState::Busy, 0xF9, 0x8B}, {SlotState::Done, 0xFB, 0x0B}, {SlotState::Skipped, '-', 0x0B}, {SlotState::Failed, 'x', 0x0C}};
  struct Cell { int Col, Row; };
  Cell cells[12];
  for (int s = 1; s <= 5; ++s) cells[s] = {17, 7 + s};
  for (int s = 6; s <= 10; ++s) cells[s] = {46, 2 + s};
  cells[11] = {28, 13};
  for (const Case& c : cases) {
    for (int s = 1; s <= 11; ++s) {
      MarkArea(static_cast<std::uint8_t>(s), c.State);
      EXPECT_EQ(Ch(cells[s].Col, cells[s].Row), c.Char) << "slot " << s << " state " << static_cast<int>(c.State);
      EXPECT_EQ(At(cells[s].Col, cells[s].Row), c.Attr) << "slot " << s << " state " << static_cast<int>(c.State);
      EXPECT_EQ(crt::WindowLeft(), 1);
      EXPECT_EQ(crt::WindowBottom(), 25);
      EXPECT_EQ(crt::TextAttr() & 0x8F, c.State == SlotState::Busy ? 0x8B : 0x0B);
    }
  }
  // Each mark stands two columns left of its label.
  EXPECT_EQ(Area(1).LabelCol - 2, 17);
  EXPECT_EQ(Area(6).LabelCol - 2, 46);
}

TEST_F(RunScreenTest, MarkAfterAnArchiverRunLandsOnTheWholeScreen) {
  crt::Window(11, 15, 68, 24);   // as the archiver run leaves it
  crt::TextColor(8);
  MarkArea(3, SlotState::Done);
  EXPECT_EQ(Ch(17, 10), 0xFB);
  EXPECT_EQ(At(17, 10), 0x0B);
  EXPECT_EQ(Ch(11 + 16, 15 + 9), ' ');   // not relative to the activity window

  MarkArea(3, SlotState::Busy);
  MarkArea(3, SlotState::Skipped);   // a later mark replaces the blinking one
  EXPECT_EQ(Ch(17, 10), '-');
  EXPECT_EQ(At(17, 10), 0x0B);
}

}  // namespace
