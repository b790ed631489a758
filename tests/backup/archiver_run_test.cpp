// SPDX-License-Identifier: MIT
// Tests of the program search, the archiver run and the capture of its
// output in the activity window, with small shell-script archivers in a
// real temporary directory.
#include "backup/archiver_run.h"
#include "backup/child_runner.h"

#include <gtest/gtest.h>

#include "screen_cells.h"
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/backup_config.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/dos_fs.h"

namespace {

namespace fs = std::filesystem;

class ArchiverRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    savedCwd_ = cwd;
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    char tmpl[] = "/tmp/qmb-run.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ::unsetenv("QMB_DRIVE_C");
    ::unsetenv("QMB_DRIVE_D");
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    dos::ResetDosView();
    crt::Startup();
    SetVerboseOutput(true);  // headless, the lines show only with --verbose
    Config = BackupConfig{};
    // Everything outside the window is marked, to show that nothing lands there.
    for (int row = 1; row <= crt::ScreenRows; ++row)
      for (int col = 1; col <= crt::ScreenCols; ++col) crt::PutCell(col, row, '#', 0x17);
  }
  void TearDown() override {
    SetVerboseOutput(false);
    crt::Shutdown();
    ::setenv("PATH", savedPath_.c_str(), 1);
    ASSERT_EQ(::chdir(savedCwd_.c_str()), 0);
    ::unsetenv("QMB_DRIVE_D");
    fs::remove_all(root_);
    dos::ResetDosView();
  }

  // A shell-script archiver at root_/rel that runs body.
  void MakeProgram(const std::string& rel, const std::string& body) {
    std::string path = root_ + "/" + rel;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string Dos(const std::string& rel) const {
    std::string p = "C:" + root_ + (rel.empty() ? "" : "/" + rel);
    for (char& c : p) if (c == '/') c = '\\';
    return p;
  }
  // The characters of one row of the activity window (row 1 is screen row 15).
  static std::string WindowRow(int row) {
    std::string s;
    const std::uint8_t* vm = crt::VideoMemory();
    for (int col = ActivityLeft; col <= ActivityRight; ++col)
      s += static_cast<char>(vm[(ActivityTop + row - 2) * 160 + (col - 1) * 2]);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  static std::uint8_t AttrAt(int col, int row) { return screen_cells::At(col, row); }
  static std::uint8_t CharAt(int col, int row) { return screen_cells::Ch(col, row); }

  static ChildRun Run(const char* program = "PkZip.Exe") {
    CommandTail tail{};
    tail.AddSwitches("-ex");
    return RunArchiver(HostChildRunner(), Config.ArchiverPath.View(), program, tail);
  }

  std::string root_, savedCwd_, savedPath_;
};

TEST_F(ArchiverRun, EmptyArchiverPathTakesTheCurrentDirectoryThenTheFirstPathDirectory) {
  MakeProgram("a/PkZip.Exe", "echo from a");
  MakeProgram("b/PkZip.Exe", "echo from b");
  MakeProgram("c/PkZip.Exe", "echo from c");
  ::setenv("PATH", (root_ + "/none:" + root_ + "/b:" + root_ + "/c:/usr/bin:/bin").c_str(), 1);
  EXPECT_EQ(Run().Error, 0);
  EXPECT_EQ(WindowRow(1), "from b");

  MakeProgram("PkZip.Exe", "echo from here");
  EXPECT_EQ(Run().Error, 0);
  EXPECT_EQ(WindowRow(1), "from here");
}

TEST_F(ArchiverRun, AbsolutePathLackingTheProgramGivesTwoAndAnEmptyWindow) {
  fs::create_directories(root_ + "/bin");
  MakeProgram("b/PkZip.Exe", "echo wrong");  // on a DOS PATH, but an absolute path never reaches it
  ::setenv("PATH", (Dos("none") + ";" + Dos("b")).c_str(), 1);
  Config.ArchiverPath.Assign(Dos("bin") + "\\");
  ChildRun r = Run();
  EXPECT_EQ(r.Error, 2);
  EXPECT_FALSE(r.Succeeded());
  for (int row = 1; row <= ActivityBottom - ActivityTop + 1; ++row) EXPECT_EQ(WindowRow(row), "") << row;
  EXPECT_EQ(CharAt(ActivityLeft - 1, ActivityTop), '#');
  // The report can say which program and where it was looked for.
  EXPECT_NE(r.Detail.find("PkZip.Exe, looked for as " + Dos("bin") + "\\PkZip.Exe (" + root_ + "/bin/PkZip.Exe: missing)"),
            std::string::npos) << r.Detail;
  EXPECT_NE(r.Detail.find("on PATH (" + Dos("none") + ";"), std::string::npos) << r.Detail;
}

// A PATH without ";" lists host directories: never read through the drive
// map (C: mapped here), searched for the program's name whatever the
// archiver path says.
TEST_F(ArchiverRun, LinuxPathEntriesAreHostDirectories) {
  fs::create_directories(root_ + "/c" + root_ + "/b");
  MakeProgram("c" + root_ + "/b/PkZip.Exe", "echo through the map");
  MakeProgram("b/PkZip.Exe", "echo host directory");
  ::setenv("QMB_DRIVE_C", (root_ + "/c").c_str(), 1);
  dos::ResetDosView();
  ::setenv("PATH", (root_ + "/none:" + root_ + "/b:/usr/bin").c_str(), 1);
  Config.ArchiverPath.Assign("C:\\Quillmar\\Archive\\");
  ChildRun r = Run();
  ::unsetenv("QMB_DRIVE_C");
  EXPECT_EQ(r.Error, 0) << r.Detail;
  EXPECT_EQ(WindowRow(1), "host directory");
}

TEST_F(ArchiverRun, PathEntriesAreJoinedByTheBackslashRule) {
  // D: is current in D:\inner. "D:" + "tools\PkZip.Exe" is found there; a
  // backslash put between them would look in D:\tools instead.
  fs::create_directories(root_ + "/d/inner");
  ::setenv("QMB_DRIVE_D", (root_ + "/d").c_str(), 1);
  dos::ResetDosView();
  ASSERT_EQ(dos::ChangeDir("D:\\inner"), 0);
  ASSERT_EQ(dos::SetCurrentDrive('C'), 0);
  ASSERT_EQ(dos::ChangeDir(Dos("")), 0);
  MakeProgram("d/inner/tools/PkZip.Exe", "echo drive entry");
  MakeProgram("d/tools/PkZip.Exe", "echo drive root");
  MakeProgram("x/tools/PkZip.Exe", "echo backslash entry");
  MakeProgram("y/tools/PkZip.Exe", "echo plain entry");
  Config.ArchiverPath.Assign("tools\\");
  struct {
    std::string Path, Want;
  } cases[] = {
      {"D:;" + Dos("y"), "drive entry"},
      {Dos("none") + ";" + Dos("x") + "\\;" + Dos("y"), "backslash entry"},
      {Dos("y") + ";" + Dos("x") + "\\", "plain entry"},
  };
  for (const auto& c : cases) {
    ::setenv("PATH", c.Path.c_str(), 1);
    EXPECT_EQ(Run().Error, 0) << c.Path;
    EXPECT_EQ(WindowRow(1), c.Want) << c.Path;
  }
}

TEST_F(ArchiverRun, OutputShowsInTheWindowOnlyAndScrolls) {
  MakeProgram("PkZip.Exe",
              "i=1; while [ $i -le 12 ]; do printf 'line%d\\r\\n' $i; i=$((i+1)); done; "
              "printf 'caf\\303\\251 \\033[1;31mred\\033[0m a\\tb'");
  ChildRun r = Run();
  EXPECT_TRUE(r.Succeeded());
  // Twelve lines in ten rows: line1 and line2 scrolled off, then line3 by
  // the last line feed; the last row holds the unterminated text.
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(WindowRow(row), "line" + std::to_string(row + 3)) << row;
  EXPECT_EQ(WindowRow(10), "caf\x82 red a      b");
  EXPECT_EQ(AttrAt(ActivityLeft, ActivityTop) & 0x0F, 8);
  EXPECT_EQ(CharAt(ActivityLeft - 1, ActivityTop), '#');
  EXPECT_EQ(CharAt(ActivityRight + 1, ActivityBottom), '#');
  EXPECT_EQ(CharAt(ActivityLeft, ActivityTop - 1), '#');
  EXPECT_EQ(CharAt(ActivityLeft, ActivityBottom + 1), '#');
  EXPECT_EQ(crt::WindowLeft(), ActivityLeft);
  EXPECT_EQ(crt::WindowBottom(), ActivityBottom);
  EXPECT_EQ(crt::TextAttr() & 0x0F, 8);
}

TEST_F(ArchiverRun, LinesNotShownAreKeptAsTheLastLines) {
  SetVerboseOutput(false);
  MakeProgram("PkZip.Exe",
              "i=1; while [ $i -le 30 ]; do echo \"line $i\"; i=$((i+1)); done; "
              "echo 'zip error: nothing to do' >&2; exit 12");
  ChildRun r = Run();
  EXPECT_EQ(r.ExitStatus, 12);
  EXPECT_EQ(WindowRow(1), "") << "nothing shown in the window";
  ASSERT_EQ(r.LastLines.size(), 20u);
  EXPECT_EQ(r.LastLines.front(), "line 12");
  EXPECT_EQ(r.LastLines.back(), "zip error: nothing to do") << "standard error too, in order";
}

TEST_F(ArchiverRun, ArgumentsReachTheChildWholeAndItsFailureIsSeen) {
  MakeProgram("PkZip.Exe", "printf '%s\\n' \"$@\" > args.txt; exit 3");
  CommandTail tail{};
  tail.AddSwitches("a -e");
  std::string longName = "C:\\A Dir With Blanks\\" + std::string(150, 'n') + ".Zip ";
  tail.AddArg(longName);
  tail.AddArg("C:\\Quillmar\\*.*");
  ChildRun r = RunArchiver(HostChildRunner(), Config.ArchiverPath.View(), "PkZip.Exe", tail);
  EXPECT_EQ(r.Error, 0);
  EXPECT_EQ(r.ExitStatus, 3);
  EXPECT_FALSE(r.Succeeded());
  std::ifstream in(root_ + "/args.txt");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "a\n-e\n" + longName + "\nC:\\Quillmar\\*.*\n");
}

TEST(CommandTailTest, SwitchesSplitAtBlanksArgumentsStayWhole) {
  CommandTail tail{};
  tail.AddSwitches("a  -e ");
  tail.AddArg("C:\\My Backups\\Main.Arj ");
  tail.AddArg("");
  ASSERT_EQ(tail.Count, 3);
  EXPECT_EQ(tail.Arg[0].View(), "a");
  EXPECT_EQ(tail.Arg[1].View(), "-e");
  EXPECT_EQ(tail.Arg[2].View(), "C:\\My Backups\\Main.Arj ");
}

}  // namespace
