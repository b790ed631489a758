// SPDX-License-Identifier: MIT
// Tests of area archiving: the tail of every area with every archiver row,
// in its text form and as the argument list; which areas are enabled; and
// the backup directory made level by level in real temporary directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backup/area_archiving.h"
#include "backup/backup_dir.h"
#include "config/backup_area.h"
#include "config/archiver_table.h"
#include "dos_form.h"
#include "platform/dos_fs.h"

namespace fs = std::filesystem;

namespace {

// Copies the argument list into plain strings that can be compared with a vector. The joined text
// can't show whether a blank lies inside an argument or between two.
std::vector<std::string> Args(const CommandTail& t) {
  std::vector<std::string> v;
  for (int i = 0; i < t.Count; ++i) v.emplace_back(t.Arg[i].View());
  return v;
}

// Settings, host paths and archiver table filled in memory only. A test changes a field first and
// then calls Tail, which builds from the values as they stand.
struct Fixture {
  BackupConfig Cfg{};
  HostConfig Host{};
  ArchiverTable Table{};
  Fixture() {
    InitArchiverTable(Table);
    Cfg.ArchiverIndex = 1;
    Cfg.BackupPath.Assign("C:\\QMBackup\\");
    Cfg.HostPath.Assign("C:\\Quillmar\\");
    for (auto& m : Cfg.AreaMask) m.Assign("*.*");
    Host.DataPath.Assign("C:\\Quillmar\\Data\\");
    Host.FilePath.Assign("C:\\Quillmar\\Files\\");
    Host.LangPath.Assign("C:\\Quillmar\\Lang\\");
    Host.LogsPath.Assign("C:\\Quillmar\\Logs\\");
    Host.MenuPath.Assign("C:\\Quillmar\\Menus\\");
    Host.TextPath.Assign("C:\\Quillmar\\Text\\");
    Host.MsgsPath.Assign("C:\\Quillmar\\Msgs\\");
    Cfg.ExtraPath1.Assign("D:\\Doors\\");
    // The blanks in this path are deliberate: area 10 is the case that shows a name with blanks
    // staying one argument.
    Cfg.ExtraPath2.Assign("C:\\Quill mar\\Extra Two\\");
  }
  // Rows and areas count from 1 here, as in the case tables, while the arrays count from 0: row 2
  // is Table.Row[1].
  CommandTail Tail(int row, int area) { return AreaTail(Cfg, Host, Table.Row[row - 1], area, Cfg.BackupPath.View()); }
};

TEST(AreaTail, TextOfEachAreaAndEachRow) {
  Fixture f;
  struct Case { int Row, Area; const char* Text; };
  // Row 1 goes through all ten areas, which vary the archive name and the directory. The other
  // rows vary only switches and extension, so area 1 is enough for them.
  const Case cases[] = {
      {1, 1, "-ex C:\\QMBackup\\Main.Zip C:\\Quillmar\\*.*"},
      {1, 2, "-ex C:\\QMBackup\\Data.Zip C:\\Quillmar\\Data\\*.*"},
      {1, 3, "-ex C:\\QMBackup\\File.Zip C:\\Quillmar\\Files\\*.*"},
      {1, 4, "-ex C:\\QMBackup\\Lang.Zip C:\\Quillmar\\Lang\\*.*"},
      {1, 5, "-ex C:\\QMBackup\\Logs.Zip C:\\Quillmar\\Logs\\*.*"},
      {1, 6, "-ex C:\\QMBackup\\Menu.Zip C:\\Quillmar\\Menus\\*.*"},
      {1, 7, "-ex C:\\QMBackup\\Text.Zip C:\\Quillmar\\Text\\*.*"},
      {1, 8, "-ex C:\\QMBackup\\Msgs.Zip C:\\Quillmar\\Msgs\\*.*"},
      {1, 9, "-ex C:\\QMBackup\\Extra1.Zip D:\\Doors\\*.*"},
      {1, 10, "-ex C:\\QMBackup\\Extra2.Zip C:\\Quill mar\\Extra Two\\*.*"},
      {2, 1, "a -e C:\\QMBackup\\Main.Arj C:\\Quillmar\\*.*"},
      {3, 1, "a C:\\QMBackup\\Main.Lzh C:\\Quillmar\\*.*"},
      {4, 1, "a -m5 C:\\QMBackup\\Main.Rar C:\\Quillmar\\*.*"},
  };
  for (const Case& c : cases) EXPECT_EQ(f.Tail(c.Row, c.Area).Text.View(), c.Text) << c.Row << "/" << c.Area;
}

TEST(AreaTail, ArgumentsKeepNamesWholeAndSplitTheSwitches) {
  Fixture f;
  // Split at blanks, the last argument would fall into three words, "C:\Quill", "mar\Extra" and
  // "Two\*.*". The switches "a -e" do have to become two arguments.
  EXPECT_EQ(Args(f.Tail(2, 10)),
            (std::vector<std::string>{"a", "-e", "C:\\QMBackup\\Extra2.Arj", "C:\\Quill mar\\Extra Two\\*.*"}));
  EXPECT_EQ(Args(f.Tail(1, 1)), (std::vector<std::string>{"-ex", "C:\\QMBackup\\Main.Zip", "C:\\Quillmar\\*.*"}));
}

TEST(AreaTail, MaskAndEmptyDirectoryGoInUnchanged) {
  Fixture f;
  // AreaMask counts from 0, so index 1 is the mask of area 2, Data.
  f.Cfg.AreaMask[1].Assign("*.DAT");
  // With no directory the mask stands alone: no backslash is put before it.
  f.Host.LangPath.Clear();
  EXPECT_EQ(f.Tail(1, 2).Text.View(), "-ex C:\\QMBackup\\Data.Zip C:\\Quillmar\\Data\\*.DAT");
  EXPECT_EQ(f.Tail(1, 4).Text.View(), "-ex C:\\QMBackup\\Lang.Zip *.*");
  EXPECT_EQ(Args(f.Tail(1, 4)).back(), "*.*");
}

TEST(AreaTail, LongestTailIsNotCut) {
  Fixture f;
  std::string backup = "C:\\" + std::string(76, 'B') + "\\";   // 80 characters
  std::string dir = "C:\\" + std::string(76, 'D') + "\\";
  f.Cfg.BackupPath.Assign(backup);
  f.Cfg.ExtraPath1.Assign(dir);
  f.Table.Row[0].Switches.Assign("-ex -9 -q -y -k -o -z");   // cut at 20 by the record
  // Built from the switches as stored, not from the literal above, so the cut made on assignment
  // is already in the expected text.
  std::string want = std::string(f.Table.Row[0].Switches.View()) + " " + backup + "Extra1.Zip " + dir + "*.*";
  // With 20 characters of switches the tail is 20 + 1 + 80 + 10 + 1 + 80 + 3 = 195 long. The check
  // keeps the case meaningful if the paths are ever shortened.
  ASSERT_GT(want.size(), 126u);
  EXPECT_EQ(f.Tail(1, 9).Text.View(), want);
  EXPECT_EQ(Args(f.Tail(1, 9)).back(), dir + "*.*");
}

// Each test starts in Root/start, one level below the temporary root, so that relative paths land
// apart from those given from Root.
class AreaDirs : public ::testing::Test {
 protected:
  fs::path Root, Start;
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char tmpl[] = "/tmp/qmb-areas.XXXXXX";
    Root = mkdtemp(tmpl);
    Start = Root / "start";
    fs::create_directory(Start);
    fs::current_path(Start);
    dos::ResetDosView();
  }
  void TearDown() override {
    // Leave the tree before it is removed, or the process would be left in a deleted current
    // directory.
    fs::current_path("/");
    dos::ResetDosView();
    fs::remove_all(Root);
  }
  LString<255> Cwd() {
    LString<255> d{};
    dos::GetCurrentDir(d);
    return d;
  }
};

TEST_F(AreaDirs, ExtraAreasNeedAnExistingDirectory) {
  Fixture f;
  fs::create_directory(Root / "Doors");
  f.Cfg.ExtraPath1.Assign(Dos(Root / "Doors") + "\\");
  f.Cfg.ExtraPath2.Assign(Dos(Root / "Missing") + "\\");
  // AreaEnabled counts from 0: these are areas 1 and 8.
  f.Cfg.AreaEnabled[0] = 1;
  f.Cfg.AreaEnabled[7] = 1;
  // Element 0 is a filler, so that want[n] belongs to area n. Areas 9 and 10 have no flag set
  // here: 9 is on because Doors exists, 10 is off because Missing does not.
  bool want[AreaCount + 1] = {false, true, false, false, false, false, false, false, true, true, false};
  for (int n = 1; n <= AreaCount; ++n) EXPECT_EQ(AreaIsEnabled(f.Cfg, n), want[n]) << n;
  // An empty extra path switches the area off; it is not taken as the current directory.
  f.Cfg.ExtraPath1.Clear();
  EXPECT_FALSE(AreaIsEnabled(f.Cfg, 9));
}

TEST_F(AreaDirs, MakeBackupPathMakesEveryLevelAndGoesBack) {
  LString<255> before = Cwd();
  struct Case { std::string Path; fs::path Made; };
  // Several levels at once, a doubled closing backslash, none at all, and a relative path. Each
  // case relies on the one before having gone back to the starting directory.
  const Case cases[] = {
      {Dos(Root / "a" / "b" / "c") + "\\", Root / "a" / "b" / "c"},
      {Dos(Root / "two" / "slashes") + "\\\\", Root / "two" / "slashes"},
      {Dos(Root / "plain"), Root / "plain"},
      {"rel\\deeper\\", Start / "rel" / "deeper"},   // below the current directory, once
  };
  for (const Case& c : cases) {
    MakeBackupPath(c.Path);
    EXPECT_TRUE(fs::is_directory(c.Made)) << c.Path;
    EXPECT_EQ(Cwd().View(), before.View()) << c.Path;
  }
  // Would exist if the relative path were applied a second time from inside the level just made.
  EXPECT_FALSE(fs::exists(Start / "rel" / "rel"));
  // A level already there is changed into, not made again.
  MakeBackupPath(Dos(Root / "a" / "b" / "d") + "\\");
  // a and b are left from the first case, so only d is new.
  EXPECT_TRUE(fs::is_directory(Root / "a" / "b" / "d"));
}

TEST_F(AreaDirs, MakeBackupPathStopsAtALevelThatCannotBeMade) {
  // A plain file stands where a directory is needed. Nothing can be made below it, whatever rights
  // the test runs with.
  std::FILE* blocker = std::fopen((Root / "file").c_str(), "w");
  std::fclose(blocker);
  LString<255> before = Cwd();
  MakeBackupPath(Dos(Root / "file" / "below") + "\\");
  EXPECT_FALSE(fs::exists(Root / "file" / "below"));
  // The way back must also be taken when a level fails, or later relative paths would start from
  // the wrong place.
  EXPECT_EQ(Cwd().View(), before.View());
}

}  // namespace

namespace {

// Whole means empty or ending in a backslash, slash or colon. The very last character decides: a
// blank or a period there fails too.
TEST(DirectoryText, WholeOnlyWithItsSeparator) {
  struct Case { const char* Dir; bool Whole; } cases[] = {
      {"C:\\BBS\\DATA\\", true}, {"C:/BBS/", true}, {"C:", true}, {"", true}, {"DATA\\", true},
      {"C:\\BBS\\DATA", false}, {"DATA", false}, {"C:\\BBS\\DATA ", false}, {"C:\\BBS\\DATA.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryTextWhole(c.Dir), c.Whole) << '"' << c.Dir << '"';
  // The number is the area's, and it decides which file the message names: area 2 has its
  // directory from Config.Qm, area 9 from QmBackup.Cfg.
  EXPECT_NE(DamagedDirectoryText(2, "C:\\BBS\\DATA").find("\"C:\\BBS\\DATA\" (Config.Qm) has no closing backslash"),
            std::string::npos);
  EXPECT_NE(DamagedDirectoryText(9, "D").find("Extra Path 1 in QmBackup.Cfg"), std::string::npos);
}

}  // namespace
