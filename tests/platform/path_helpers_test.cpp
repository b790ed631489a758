// SPDX-License-Identifier: MIT
// The shared file tests and directory routines, over real temporary
// directories mapped as drive D:.
#include "platform/path_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos_test_dir.h"
#include "platform/dos_fs.h"

namespace {

// The shared drive-D: directory, and where the process really is.
class PathHelpers : public DosTestDir {
 protected:
  std::string HostCwd() const {
    char buf[PATH_MAX];
    return ::getcwd(buf, sizeof buf) ? buf : "";
  }
};

TEST_F(PathHelpers, FileExistsFindsPlainFilesOnly) {
  std::filesystem::create_directories(Host("Data"));
  std::ofstream(Host("Data/Config.Qm")) << "x";
  EXPECT_TRUE(FileExists("D:\\DATA\\CONFIG.QM"));
  EXPECT_TRUE(FileExists("Data\\Config.Qm "));  // the trailing blank of "ZIP " names
  EXPECT_TRUE(FileExists("D:\\Data\\*.Qm"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists("D:\\Data"));          // a directory is no file
  EXPECT_FALSE(FileExists("D:\\Data\\None.Qm"));
  EXPECT_FALSE(FileExists("X:\\Config.Qm"));     // invalid drive
  EXPECT_FALSE(FileExists("D:\\Data\\Config.Qm\\x"));
}

TEST_F(PathHelpers, FileExistsLooksAtTheFirst79CharactersOnly) {
  // D:\ and 76 characters make 79; what follows is cut away.
  std::string name(76, 'n');
  std::ofstream(Host(name)) << "x";
  EXPECT_TRUE(FileExists("D:\\" + name + std::string(11, 'z')));
  EXPECT_FALSE(FileExists("D:\\" + name.substr(1) + std::string(12, 'z')));
}

TEST_F(PathHelpers, DirExistsWithOrWithoutTheClosingBackslash) {
  std::filesystem::create_directories(Host("Backup"));
  std::ofstream(Host("File.Txt")) << "x";
  EXPECT_TRUE(DirExists("D:\\BACKUP\\"));
  EXPECT_TRUE(DirExists("D:\\Backup"));
  EXPECT_TRUE(DirExists("D:\\"));
  EXPECT_FALSE(DirExists("D:\\File.Txt"));
  EXPECT_FALSE(DirExists("D:\\File.Txt\\"));
  EXPECT_FALSE(DirExists("D:\\Nope\\"));
  EXPECT_FALSE(DirExists("Q:\\"));
  // At 79 characters the appended "." falls away: the path itself is asked.
  std::string dir = "D:\\" + std::string(75, 'd') + "\\";
  std::filesystem::create_directories(Host(std::string(75, 'd')));
  ASSERT_EQ(dir.size(), 79u);
  EXPECT_TRUE(DirExists(dir));
}

TEST_F(PathHelpers, DirAtTakesThePathWhole) {
  const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e');
  std::filesystem::create_directories(Host(deep));
  std::ofstream(Host("File.Txt")) << "x";
  std::filesystem::create_directory_symlink(Host(deep), Host("Link"));
  const std::string dos = "D:\\" + std::string(60, 'd') + "\\" + std::string(60, 'e');
  EXPECT_FALSE(DirExists(dos + "\\"));  // cut at 79: another name
  EXPECT_TRUE(DirAt(dos));
  EXPECT_TRUE(DirAt(dos + "\\"));
  EXPECT_TRUE(DirAt("D:\\LINK"));       // links followed
  EXPECT_TRUE(DirAt("D:\\"));
  EXPECT_FALSE(DirAt("D:\\File.Txt"));
  EXPECT_FALSE(DirAt(dos + "x"));
  EXPECT_FALSE(DirAt(""));
}

TEST(WithBackslash, ClosesADirectoryWithinItsLimit) {
  std::string s79 = "C:\\" + std::string(76, 'a');
  std::string s100 = std::string(78, 'b') + "\\" + std::string(21, 'c');
  struct Case { std::string in, out; } cases[] = {
      {"", ""},
      {"C:\\X", "C:\\X\\"},
      {"C:\\X\\", "C:\\X\\"},
      {s79, s79},
      {std::string(120, 'e'), std::string(79, 'e')},
      {s100, s100.substr(0, 79)},   // the 79th character is the backslash
  };
  for (const Case& c : cases) EXPECT_EQ(WithBackslash(c.in).View(), c.out) << c.in;
}

TEST_F(PathHelpers, ProgramDirIsTheExecutablesDirectoryWithABackslash) {
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string dir(exe, static_cast<std::size_t>(n));
  dir = dir.substr(0, dir.rfind('/') + 1);
  std::string want = "C:" + dir;
  for (char& c : want) if (c == '/') c = '\\';
  LString<67> got = ProgramDir();
  if (want.size() <= 67) {
    EXPECT_EQ(got.View(), want);
  }
  EXPECT_EQ(got.Last(), '\\');
}

TEST(ProgramDirOf, KeepsDriveAndDirectoryWithinTheLimit) {
  std::string deep = "C:\\" + std::string(60, 'a') + "\\" + std::string(10, 'b') + "\\QMBACKUP";
  struct Case { std::string path, dir; } cases[] = {
      {"C:\\UTIL\\BACKUP.EXE", "C:\\UTIL\\"},
      {"C:\\BACKUP.EXE", "C:\\"},
      {"D:BACKUP.EXE", "D:"},
      {"C:\\" + std::string(63, 'd') + "\\x", "C:\\" + std::string(63, 'd') + "\\"},  // 67 exactly
      {deep, "C:\\" + std::string(60, 'a') + "\\"},  // cut back to a whole directory
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramDirOf(c.path).View(), c.dir) << c.path;
}

TEST_F(PathHelpers, ProgramDirFallsBackToTheCurrentDirectory) {
  // C: mapped away from the executable: no drive holds it.
  std::filesystem::create_directories(Host("Home"));
  ::setenv("QMB_DRIVE_C", Host("Home").c_str(), 1);
  dos::ResetDosView();
  EXPECT_EQ(ProgramDir().View(), "D:\\");
  ::unsetenv("QMB_DRIVE_C");
}

TEST_F(PathHelpers, ChangeToDirStripsBackslashesAndSelectsTheDrive) {
  std::filesystem::create_directories(Host("Bbs/Logs"));
  EXPECT_EQ(ChangeToDir("C:\\tmp\\\\"), 0);
  EXPECT_EQ(HostCwd(), "/tmp");
  EXPECT_EQ(ChangeToDir("D:\\BBS\\LOGS\\"), 0);
  EXPECT_EQ(HostCwd(), Host("Bbs/Logs"));
  EXPECT_EQ(ChangeToDir("C:"), 0);  // drive only: its own directory again
  EXPECT_EQ(HostCwd(), "/tmp");
  EXPECT_EQ(ChangeToDir("D:\\"), 0);  // a root stays whole
  EXPECT_EQ(HostCwd(), root_);
  EXPECT_EQ(ChangeToDir("Q:\\X\\"), 15);
  EXPECT_EQ(ChangeToDir("D:\\Bbs\\None\\"), 3);
  EXPECT_EQ(HostCwd(), root_);
}

}  // namespace
