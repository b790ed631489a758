// SPDX-License-Identifier: MIT
// Tests of the form's items: their names, the moves of the arrow keys,
// and the editor's rules for a value given as text (--set), each accepted
// form and each refusal, with the record left as it was on a refusal.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "config/form_items.h"

namespace {

// The reference points into the form's own table, not at a copy. IndexOf and the address
// comparison in the first test both depend on that.
const FormItem& Named(std::string_view name) {
  const FormItem* item = FindFormItem(name);
  EXPECT_NE(item, nullptr) << name;
  return *item;
}

// The item's address minus the start of FormItems() is its index, so "Quillmar Path" gives 0 and
// "Backup Path" 1. The items' Up, Down, Left and Right hold such indices.
std::size_t IndexOf(std::string_view name) { return static_cast<std::size_t>(&Named(name) - FormItems().data()); }

// Starts from a zeroed record with Screen Fades and the area switches on and Dated Backups left at
// zero, so the cases that set them ("0", "Disabled", "on") have to change the record to pass.
BackupConfig Sample() {
  BackupConfig c{};
  c.ConfigRevision = 14;
  c.HostPath.Assign("D:\\BBS\\");
  c.BackupPath.Assign("C:\\QMBackup\\");
  c.ArchiverIndex = 1;
  c.ScreenFades = 1;
  for (int n = 0; n < 8; ++n) {
    c.AreaEnabled[n] = 1;
    c.AreaMask[n].Assign("*.*");
  }
  return c;
}

TEST(FormItems, EveryItemHasAUniqueNameFoundInAnyCase) {
  // Listed in the form's order, because the loop below expects names[n] at index n. An item added
  // to the form has to be entered here at the same position.
  const char* names[] = {"Quillmar Path", "Backup Path", "Archiver Path", "Archiver", "Dated Backups",
                         "Screen Fades", "Backup Main", "Backup Data", "Backup File", "Backup Lang",
                         "Backup Logs", "Backup Menu", "Backup Text", "Backup Msgs", "Extra Path 1",
                         "Extra Path 2", "Days to Keep", "Main Mask", "Data Mask", "File Mask",
                         "Lang Mask", "Logs Mask", "Menu Mask", "Text Mask", "Msgs Mask"};
  ASSERT_EQ(FormItems().size(), std::size(names));
  for (std::size_t n = 0; n < std::size(names); ++n) EXPECT_EQ(IndexOf(names[n]), n) << names[n];
  EXPECT_EQ(FindFormItem("days TO keep"), &Named("Days to Keep"));
  // Only a whole name matches: "Mask" is part of eight names and finds none. The revision is a
  // field of the record but not an item of the form.
  EXPECT_EQ(FindFormItem("Mask"), nullptr);
  EXPECT_EQ(FindFormItem("Config Revision"), nullptr);
}

// Neighbours are written by name and turned into indices by the test. An item that names itself is
// one where that key does not move.
struct MoveCase {
  const char* From;
  const char* Up;
  const char* Down;
  const char* Left;
  const char* Right;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.From; }

class FormMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FormMoveTest, ArrowKeysFollowTheNeighbours) {
  const MoveCase& c = GetParam();
  const FormItem& from = Named(c.From);
  EXPECT_EQ(from.Up, IndexOf(c.Up)) << "Up";
  EXPECT_EQ(from.Down, IndexOf(c.Down)) << "Down";
  EXPECT_EQ(from.Left, IndexOf(c.Left)) << "Left";
  EXPECT_EQ(from.Right, IndexOf(c.Right)) << "Right";
}

// Moves need not undo each other: Down from "Days to Keep" goes to "Screen Fades", but Up from
// there goes to "Dated Backups".
INSTANTIATE_TEST_SUITE_P(
    Items, FormMoveTest,
    ::testing::Values(MoveCase{"Quillmar Path", "Quillmar Path", "Backup Path", "Quillmar Path", "Quillmar Path"},
                      MoveCase{"Dated Backups", "Archiver", "Screen Fades", "Dated Backups", "Days to Keep"},
                      MoveCase{"Screen Fades", "Dated Backups", "Backup Main", "Screen Fades", "Screen Fades"},
                      MoveCase{"Backup Lang", "Backup File", "Backup Logs", "Backup Lang", "Lang Mask"},
                      MoveCase{"Extra Path 2", "Extra Path 1", "Days to Keep", "Extra Path 2", "Extra Path 2"},
                      MoveCase{"Days to Keep", "Extra Path 2", "Screen Fades", "Dated Backups", "Days to Keep"},
                      MoveCase{"Main Mask", "Screen Fades", "Data Mask", "Backup Main", "Main Mask"},
                      MoveCase{"Msgs Mask", "Text Mask", "Msgs Mask", "Backup Msgs", "Msgs Mask"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in a test name, so the blanks are
      // dropped: "Extra Path 2" becomes "ExtraPath2".
      for (char ch : std::string_view(info.param.From))
        if (ch != ' ') name += ch;
      return name;
    });

TEST(FormItems, AMaskStandsOnItsSwitchsRow) {
  for (const char* area : {"Main", "Data", "File", "Lang", "Logs", "Menu", "Text", "Msgs"})
    EXPECT_EQ(Named(std::string(area) + " Mask").Row, Named(std::string("Backup ") + area).Row) << area;
}

struct SetCase {
  const char* Name;
  const char* Value;
  const char* Shown;  // the value as --show-config gives it back
};
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.Name << "=" << c.Value; }

class FormSetTest : public ::testing::TestWithParam<SetCase> {};

// An empty string from SetItemValue means the value was taken. Reading it back through ShownValue
// checks what the record holds, not the text that was given.
TEST_P(FormSetTest, TakesTheValueByTheEditorsRule) {
  const SetCase& c = GetParam();
  BackupConfig config = Sample();
  EXPECT_EQ(SetItemValue(Named(c.Name), config, c.Value), "");
  EXPECT_EQ(ShownValue(Named(c.Name), config), c.Shown);
}

// A path gains its closing backslash even when it is written with "/", but an empty path stays
// empty. "007" comes back as 7 because the days are kept as a number. Archiver names match in any
// case and come back in the form's own spelling, while a mask keeps the case it was given.
INSTANTIATE_TEST_SUITE_P(
    Values, FormSetTest,
    ::testing::Values(SetCase{"Backup Path", "/srv/backups", "/srv/backups\\"},
                      SetCase{"Backup Path", "D:\\Backups\\", "D:\\Backups\\"},
                      SetCase{"Backup Path", "", ""},
                      SetCase{"Extra Path 1", "/srv/bbs/Café", "/srv/bbs/Café\\"},
                      SetCase{"Days to Keep", "30", "30"},
                      SetCase{"Days to Keep", "007", "7"},
                      SetCase{"Days to Keep", "off", "0"},
                      SetCase{"Archiver", "rar", "Rar"},
                      SetCase{"Archiver", "LHA", "Lha"},
                      SetCase{"Dated Backups", "on", "on"},
                      SetCase{"Backup Msgs", "Disabled", "off"},
                      SetCase{"Screen Fades", "0", "off"},
                      SetCase{"Main Mask", "*.Dat", "*.Dat"},
                      SetCase{"Main Mask", "", ""}));

// A path is joined to names and masks as it stands: one the editor cannot
// close with its backslash (80 characters, no separator) is refused, not
// stored open, for every path of the form.
TEST(FormItems, APathOfEightyCharactersWithoutItsBackslashIsRefused) {
  // 5 characters and 75 more make 80, the most a path holds, so there is no room left for the
  // backslash.
  const std::string eighty = "/srv/" + std::string(75, 'd');
  for (const char* name : {"Quillmar Path", "Backup Path", "Archiver Path", "Extra Path 1", "Extra Path 2"}) {
    BackupConfig config = Sample();
    const BackupConfig before = config;
    EXPECT_EQ(SetItemValue(Named(name), config, eighty),
              std::string(name) + ": no room for the closing \\ in 80 characters; end the path in \\ or shorten it");
    EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0) << name;
    const std::string closed = eighty.substr(0, 79) + "\\";
    ASSERT_EQ(SetItemValue(Named(name), config, closed), "") << name;
    EXPECT_EQ(PathOf(Named(name), config).View(), closed) << name;
    ASSERT_EQ(SetItemValue(Named(name), config, eighty.substr(0, 79) + "/"), "") << name;
    // 79 characters leave room for one more, so the backslash is added and the result equals the
    // path that was given closed.
    ASSERT_EQ(SetItemValue(Named(name), config, eighty.substr(0, 79)), "") << name;
    EXPECT_EQ(PathOf(Named(name), config).View(), closed) << name;
  }
}

TEST(FormItems, APathRefusalFitsTheEditorsBottomRow) {
  EXPECT_EQ(PathRefusal(std::string(80, 'd')).size() <= 79, true);
  EXPECT_EQ(PathRefusal(std::string(79, 'd')), "");
  EXPECT_EQ(PathRefusal(""), "");
}

TEST(FormItems, ACharacterIsStoredInCodePage437AsTheEditorStoresIt) {
  BackupConfig config = Sample();
  ASSERT_EQ(SetItemValue(Named("Extra Path 1"), config, "/bbs/Ünter"), "");
  // Ü is two bytes in UTF-8 but the single byte 0x9A in the record. The escape ends before the n,
  // which is no hex digit.
  EXPECT_EQ(config.ExtraPath1.View(), "/bbs/\x9Anter\\");
}

struct RefusalCase {
  const char* Name;
  std::string Value;
  const char* Reason;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name << "=" << c.Value; }

class FormRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FormRefusalTest, RefusesWithTheReasonAndTouchesNothing) {
  const RefusalCase& c = GetParam();
  BackupConfig config = Sample();
  const BackupConfig before = config;
  EXPECT_EQ(SetItemValue(Named(c.Name), config, c.Value), c.Reason);
  EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
}

// The limits are tried one step past: 31 days, a path of 5 + 76 = 81 characters, a mask of 13. The
// byte 0xFF cannot occur in UTF-8. "€" has no code in code page 437, while "═" has one and is
// refused all the same, so having a code is not enough.
INSTANTIATE_TEST_SUITE_P(
    Values, FormRefusalTest,
    ::testing::Values(
        RefusalCase{"Days to Keep", "31", "Days to Keep is a number of days from 0 (no purge) to 30, not \"31\""},
        RefusalCase{"Days to Keep", "-1", "Days to Keep is a number of days from 0 (no purge) to 30, not \"-1\""},
        RefusalCase{"Days to Keep", "", "Days to Keep is a number of days from 0 (no purge) to 30, not \"\""},
        RefusalCase{"Days to Keep", "1000", "Days to Keep is a number of days from 0 (no purge) to 30, not \"1000\""},
        RefusalCase{"Archiver", "7z", "Archiver is Zip, Arj, Lha or Rar, not \"7z\""},
        RefusalCase{"Dated Backups", "maybe", "Dated Backups is on or off, not \"maybe\""},
        RefusalCase{"Backup Path", "/srv/" + std::string(76, 'd'),
                    "Backup Path: 81 characters, more than the 80 a path holds"},
        RefusalCase{"Backup Path", "/srv/\tbbs", "Backup Path: the value holds a control character"},
        RefusalCase{"Backup Path", "/srv/bbs\xff", "Backup Path: the value is not UTF-8 text"},
        RefusalCase{"Backup Path", "/srv/€", "Backup Path: \"€\" cannot be typed in the editor"},
        RefusalCase{"Backup Path", "/srv/═", "Backup Path: \"═\" cannot be typed in the editor"},
        RefusalCase{"Main Mask", "Thirteen.Char", "Main Mask: \"Thirteen.Char\" is longer than the 12 characters a mask holds"}));

// Archivers count from 1 to 4. A value outside that range, such as 0 or 9, leads to 1, so stepping
// on from a damaged record gives a valid row.
TEST(FormItems, TheArchiverAfterTheLastIsTheFirst) {
  EXPECT_EQ(NextArchiver(1), 2);
  EXPECT_EQ(NextArchiver(4), 1);
  EXPECT_EQ(NextArchiver(0), 1);
  EXPECT_EQ(NextArchiver(9), 1);
}

TEST(FormItems, ADamagedArchiverRowShowsNoName) {
  BackupConfig config = Sample();
  config.ArchiverIndex = 9;
  EXPECT_EQ(ShownValue(Named("Archiver"), config), "");
}

}  // namespace
