// SPDX-License-Identifier: MIT
// Drive map, resolution of DOS paths, current drive and directory.
#include <sys/stat.h>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

std::string ResolveOrError(std::string_view dosPath) {
  std::string host;
  int err = dos::ToHostPath(dosPath, host);
  return err ? "error " + std::to_string(err) : host;
}

std::string CurrentHostDir() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? buf : "";
}

std::string CurrentDosDir() {
  LString<255> d{};
  dos::GetCurrentDir(d);
  return std::string(d.View());
}

using DosPath = DosTestDir;

TEST_F(DosPath, DriveCDefaultsToHostRootAndUnsetLettersAreInvalid) {
  EXPECT_EQ(ResolveOrError("C:\\"), "/");
  EXPECT_EQ(ResolveOrError("c:/tmp"), "/tmp");
  EXPECT_EQ(ResolveOrError("Q:\\x"), "error 15");
  EXPECT_EQ(ResolveOrError("e:x"), "error 15");
  EXPECT_EQ(dos::SetCurrentDrive('Q'), dos::InvalidDrive);
  EXPECT_EQ(ResolveOrError("D:\\"), root_);
}

TEST_F(DosPath, DriveCFollowsItsVariableWhenSet) {
  MakeDirs("c-drive/Bbs");
  ::setenv("QMB_DRIVE_C", Host("c-drive").c_str(), 1);
  dos::ResetDosView();
  EXPECT_EQ(ResolveOrError("C:\\BBS\\Sysop.Log"), Host("c-drive/Bbs/Sysop.Log"));
  ::unsetenv("QMB_DRIVE_C");
}

TEST_F(DosPath, StartsOnTheDriveWithTheLongestPrefixOfTheWorkingDirectory) {
  MakeDirs("Work/Sub");
  ASSERT_EQ(::chdir(Host("Work/Sub").c_str()), 0);
  dos::ResetDosView();  // C: (the host root) is a prefix too, but a shorter one
  EXPECT_EQ(dos::GetCurrentDrive(), 'D');
  EXPECT_EQ(CurrentDosDir(), "D:\\Work\\Sub");
  EXPECT_EQ(ResolveOrError("x.txt"), Host("Work/Sub/x.txt"));
  EXPECT_EQ(ResolveOrError("..\\y"), Host("Work/y"));
  EXPECT_EQ(ResolveOrError("\\z"), Host("z"));
  EXPECT_EQ(ResolveOrError("D:q"), Host("Work/Sub/q"));  // drive-relative
}

TEST_F(DosPath, CaseInsensitiveLookupPrefersTheExactCase) {
  MakeDirs("Data");
  MakeDirs("data");
  MakeFile("Data/Config.Qm");
  EXPECT_EQ(ResolveOrError("D:\\data"), Host("data"));           // exact wins
  EXPECT_EQ(ResolveOrError("D:\\DATA\\config.qm"), Host("Data/Config.Qm"));  // first in byte order
  EXPECT_EQ(ResolveOrError("D:\\Data\\NewFile.Txt"), Host("Data/NewFile.Txt"));  // keeps its case
  EXPECT_EQ(ResolveOrError("D:/Data\\CONFIG.QM"), Host("Data/Config.Qm"));  // both separators
}

TEST_F(DosPath, TrailingBlanksAndDotsOfAComponentAreDropped) {
  MakeDirs("Logs");
  MakeFile("Main.Zip");
  MakeFile("X");
  struct Case { const char* dos; std::string host; } cases[] = {
      {"D:\\Main.Zip ", Host("Main.Zip")},
      {"D:\\main.zip. .", Host("Main.Zip")},
      {"D:\\X.", Host("X")},
      {"D:\\Logs.\\a", Host("Logs/a")},
      {"D:\\Logs \\.\\a", Host("Logs/a")},
      {"D:\\\\Logs\\\\", Host("Logs")},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveOrError(c.dos), c.host) << c.dos;
}

TEST_F(DosPath, DotDotNeverLeavesTheDriveRoot) {
  MakeDirs("Msgs");
  EXPECT_EQ(ResolveOrError("D:\\..\\..\\Msgs"), Host("Msgs"));
  EXPECT_EQ(ResolveOrError("D:.."), root_);
  ASSERT_EQ(dos::ChangeDir("D:\\"), 0);
  EXPECT_EQ(dos::ChangeDir(".."), 0);
  EXPECT_EQ(CurrentDosDir(), "D:\\");
  EXPECT_EQ(CurrentHostDir(), root_);
}

TEST_F(DosPath, BrokenPathsGiveTheirDosErrors) {
  MakeFile("file.txt");
  MakeDirs("Dir");
  std::uint8_t attr = 0;
  EXPECT_EQ(ResolveOrError("D:\\file.txt\\x"), "error 3");     // through a file
  EXPECT_EQ(ResolveOrError("D:\\file.txt\\..\\Dir"), "error 3");
  EXPECT_EQ(ResolveOrError("D:\\nope\\x"), "error 3");          // missing directory
  EXPECT_EQ(ResolveOrError("D:\\nope\\..\\Dir"), "error 3");
  EXPECT_EQ(dos::GetFileAttr("D:\\file.txt\\x", attr), dos::PathNotFound);
  EXPECT_EQ(dos::GetFileAttr("D:\\Dir\\none", attr), dos::FileNotFound);
  EXPECT_EQ(dos::GetFileAttr("Z:\\", attr), dos::InvalidDrive);
  EXPECT_EQ(dos::ChangeDir("D:\\file.txt"), dos::PathNotFound);
  EXPECT_EQ(dos::ChangeDir("D:\\nope"), dos::PathNotFound);
  EXPECT_EQ(dos::ChangeDir("R:\\"), dos::InvalidDrive);
  EXPECT_EQ(CurrentDosDir(), "D:\\");  // nothing changed by the failures
}

TEST_F(DosPath, ChangeDirMovesTheProcessAndSelectsTheDrive) {
  MakeDirs("Backup/Daily");
  ASSERT_EQ(dos::ChangeDir("C:\\tmp"), 0);
  EXPECT_EQ(dos::GetCurrentDrive(), 'C');
  EXPECT_EQ(CurrentHostDir(), "/tmp");
  EXPECT_EQ(dos::ChangeDir("d:\\backup\\DAILY\\"), 0);
  EXPECT_EQ(dos::GetCurrentDrive(), 'D');
  EXPECT_EQ(CurrentDosDir(), "D:\\Backup\\Daily");
  EXPECT_EQ(CurrentHostDir(), Host("Backup/Daily"));
  // Each drive keeps its own directory: back to C: finds /tmp again.
  EXPECT_EQ(dos::SetCurrentDrive('c'), 0);
  EXPECT_EQ(CurrentHostDir(), "/tmp");
  EXPECT_EQ(dos::SetCurrentDrive('D'), 0);
  EXPECT_EQ(CurrentHostDir(), Host("Backup/Daily"));
}

TEST_F(DosPath, ADriveWhoseDirectoryWentAwayIsFoundAtItsRoot) {
  MakeDirs("Gone");
  ASSERT_EQ(dos::ChangeDir("D:\\Gone"), 0);
  ASSERT_EQ(dos::ChangeDir("C:\\tmp"), 0);
  std::filesystem::remove(Host("Gone"));
  EXPECT_EQ(dos::SetCurrentDrive('D'), 0);
  EXPECT_EQ(CurrentDosDir(), "D:\\");
  EXPECT_EQ(CurrentHostDir(), root_);
}

TEST_F(DosPath, HostPathsReadBackInTheDosView) {
  MakeDirs("Bin");
  LString<255> d{};
  ASSERT_TRUE(dos::FromHostPath(Host("Bin/QmBackup"), d));
  EXPECT_EQ(d.View(), "D:\\Bin\\QmBackup");
  ASSERT_TRUE(dos::FromHostPath("/usr//bin/../lib", d));
  EXPECT_EQ(d.View(), "C:\\usr\\lib");
  ::setenv("QMB_DRIVE_C", Host("Bin").c_str(), 1);
  dos::ResetDosView();
  EXPECT_FALSE(dos::FromHostPath("/usr/lib", d));  // no drive maps it
  ::unsetenv("QMB_DRIVE_C");
}

// The records hold code page 437 (É is 90h, é 82h); the host names are UTF-8.
TEST_F(DosPath, CodePage437PathsNameTheHostsUtf8Names) {
  MakeDirs("\xC3\x89t\xC3\xA9");  // Été
  MakeFile("\xC3\x89t\xC3\xA9/Caf\xC3\xA9.txt");
  EXPECT_EQ(ResolveOrError("D:\\\x90t\x82\\Caf\x82.txt"), Host("\xC3\x89t\xC3\xA9/Caf\xC3\xA9.txt"));
  EXPECT_EQ(ResolveOrError("\x90T\x82\\CAF\x82.TXT"), Host("\xC3\x89t\xC3\xA9/Caf\xC3\xA9.txt"));  // ASCII case only
  EXPECT_EQ(ResolveOrError("\x90t\x82\\Neu\x84.txt"), Host("\xC3\x89t\xC3\xA9/Neu\xC3\xA4.txt"));  // not there yet
  EXPECT_EQ(ResolveOrError("\x82t\x82\\Caf\x82.txt"), "error 3");  // é is no É
  std::uint8_t attr = 0;
  EXPECT_EQ(dos::GetFileAttr("\x90t\x82\\Caf\x82.txt", attr), dos::Ok);

  ASSERT_EQ(dos::ChangeDir("D:\\\x90t\x82"), dos::Ok);
  EXPECT_EQ(CurrentHostDir(), Host("\xC3\x89t\xC3\xA9"));
  EXPECT_EQ(CurrentDosDir(), "D:\\\x90t\x82");
  LString<255> d{};
  ASSERT_TRUE(dos::FromHostPath(Host("\xC3\x89t\xC3\xA9/Caf\xC3\xA9.txt"), d));
  EXPECT_EQ(d.View(), "D:\\\x90t\x82\\Caf\x82.txt");
}

TEST_F(DosPath, AHostNameCodePage437CannotShowHasNoDosPath) {
  const std::string japan = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
  MakeDirs(japan);
  LString<255> d{};
  EXPECT_FALSE(dos::FromHostPath(Host(japan + "/x.zip"), d));
  EXPECT_FALSE(dos::MapHostPath(Host(japan), d));  // its last component has no DOS name
  // A path typed on the command line below it is still usable: its own
  // directory gets a drive of its own.
  ASSERT_TRUE(dos::MapHostPath(Host(japan + "/x.zip"), d));
  EXPECT_EQ(ResolveOrError(d.View()), Host(japan + "/x.zip"));
  // The current directory of such a name cannot be told in DOS text.
  ASSERT_EQ(::chdir(Host(japan).c_str()), 0);
  dos::ResetDosView();
  EXPECT_EQ(dos::GetCurrentDir(d), dos::PathNotFound);
}

TEST_F(DosPath, MakeDirRefusesNamesInUse) {
  MakeFile("taken");
  EXPECT_EQ(dos::MakeDir("D:\\New"), 0);
  struct stat st;
  EXPECT_EQ(::stat(Host("New").c_str(), &st), 0);
  EXPECT_EQ(dos::MakeDir("D:\\NEW"), dos::AccessDenied);
  EXPECT_EQ(dos::MakeDir("D:\\TAKEN"), dos::AccessDenied);
  EXPECT_EQ(dos::MakeDir("D:\\a\\b"), dos::PathNotFound);  // one level at a time
  EXPECT_EQ(dos::MakeDir("D:\\"), dos::AccessDenied);
}

}  // namespace

namespace {

// The remembered directories of a scope answer as a fresh lookup would,
// after each change this program makes itself.
TEST_F(DosPath, RememberedDirectoriesFollowTheProgramsOwnChanges) {
  MakeDirs("Bk/Old");
  MakeFile("Bk/Old/f");
  std::filesystem::create_directory_symlink(Host("Bk/Old"), Host("Bk/Link"));
  dos::PathCacheScope cache;
  EXPECT_EQ(ResolveOrError("D:\\bk\\OLD\\f"), Host("Bk/Old/f"));
  EXPECT_EQ(ResolveOrError("D:\\bk\\link\\f"), Host("Bk/Link/f"));

  // An erased link (a directory on the way) no longer leads anywhere.
  ASSERT_EQ(dos::EraseFile("D:\\Bk\\Link"), dos::Ok);
  EXPECT_EQ(ResolveOrError("D:\\bk\\link\\f"), "error 3");
  // Nor does the old name of a directory renamed.
  ASSERT_EQ(dos::RenameFile("D:\\Bk\\Old", "D:\\Bk\\New"), dos::Ok);
  EXPECT_EQ(ResolveOrError("D:\\bk\\OLD\\f"), "error 3");
  EXPECT_EQ(ResolveOrError("D:\\bk\\new\\f"), Host("Bk/New/f"));
  // A new directory with the exact case wins over the one remembered.
  EXPECT_EQ(ResolveOrError("D:\\bk\\New\\f"), Host("Bk/New/f"));
  ASSERT_EQ(dos::MakeDir("D:\\bk\\New2"), dos::Ok);
  MakeDirs("bk");  // as another program would, then a change of ours
  ASSERT_EQ(dos::MakeDir("D:\\Bk\\Other"), dos::Ok);
  EXPECT_EQ(ResolveOrError("D:\\bk\\x"), Host("bk/x"));
}

}  // namespace

namespace {

// A path typed on the command line is used only where the DOS view names
// that very path: not another case of an existing name, not one whose
// trailing dot DOS drops, not one cut at 255 characters.
TEST_F(DosPath, NamesHostPathOnlyWhole) {
  MakeDirs("Real/sub");
  ASSERT_EQ(::symlink(Host("Real").c_str(), Host("Linked").c_str()), 0);
  struct Case { const char* dos; std::string host; bool same; } cases[] = {
      {"D:\\Real\\New", Host("Real/New"), true},
      {"D:\\Real\\sub", Host("Real/sub"), true},
      {"D:\\Real\\sub", Host("Linked/sub"), true},    // a link in an existing directory, followed alike
      {"D:\\Real\\sub", "Real/sub", true},              // relative to the working directory
      {"D:\\Real\\SUB", Host("Real/SUB"), false},     // another case of a name that exists
      {"D:\\Real\\New.", Host("Real/New."), false},   // DOS drops the dot
      {"D:\\Real\\New ", Host("Real/New "), false},
      {"D:\\Real\\New", Host("Real/Other"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::NamesHostPath(c.dos, c.host), c.same) << c.dos << " " << c.host;
  const std::string longName(254, 'x');
  EXPECT_FALSE(dos::NamesHostPath("D:\\" + longName, Host(longName)));
}

}  // namespace
