// SPDX-License-Identifier: MIT
// reuse_state_test.cpp: the state file's text there and back, and every
// damaged or foreign text describing nothing.
#include "backup/reuse_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace {

// Covers the reuse state's way from memory to text, to a file in the backup directory and back.
// Sample supplies a state whose key and names hold newlines, a colon and non-text bytes, which
// survive because each string is written with its byte count before it. Parsing accepts a text
// only whole, with a matching check line, and SameFiles decides whether an area's files are
// unchanged. Saving further depends on a stamp taken of the archive beforehand, which must still
// fit when the state is written.
ReuseState Sample() {
  ReuseState s;
  s.ArchiveName = "QMB-1225.Zip";
  s.Archive = {123456, 1766620800123456789, 1766620801987654321, 42};
  s.Runs = 3;
  AreaState& main = s.Areas[1];
  main.Known = true;
  main.Key = "directory C:\\BBS\\\nmask *.*\narchiver |PkZip.Exe|-ex|Zip\nsettings subdirectories - -";
  main.ArchiveSize = 999;
  main.Files.Add("Main.Exe", {10, 1, 2, 3});
  main.Files.Add("a name\nwith a newline and 12:colon", {0, -5, 7, 8});  // any host name is carried whole
  main.Files.Add(std::string("\xFF\x01 bytes", 8), {1ull << 40, 9, 9, 18446744073709551615ull});
  AreaState& extra = s.Areas[10];
  extra.Known = true;
  extra.Key = "x";
  extra.ArchiveSize = 1;  // an area without files is no reuse case, but the format holds it
  return s;
}

void ExpectSame(const ReuseState& a, const ReuseState& b) {
  EXPECT_EQ(a.ArchiveName, b.ArchiveName);
  EXPECT_EQ(a.Archive, b.Archive);
  EXPECT_EQ(a.Runs, b.Runs);
  // Areas are numbered from 1, so the loop starts there and includes AreaCount; areas left unset
  // must compare equal too.
  for (int area = 1; area <= AreaCount; ++area) {
    EXPECT_EQ(a.Areas[area].Known, b.Areas[area].Known) << area;
    EXPECT_EQ(a.Areas[area].Key, b.Areas[area].Key) << area;
    EXPECT_EQ(a.Areas[area].ArchiveSize, b.Areas[area].ArchiveSize) << area;
    EXPECT_TRUE(SameFiles(a.Areas[area].Files, b.Areas[area].Files)) << area;
  }
}

TEST(ReuseState, TextThereAndBack) {
  const ReuseState s = Sample();
  ReuseState back;
  ASSERT_TRUE(ParseReuseState(FormatReuseState(s), back));
  ExpectSame(s, back);
  EXPECT_FALSE(back.Areas[2].Known);
  EXPECT_EQ(back.Areas[1].Files.Name(1), "a name\nwith a newline and 12:colon");
}

TEST(ReuseState, DamagedOrForeignTextDescribesNothing) {
  const std::string good = FormatReuseState(Sample());
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x20;
  std::string otherVersion = good;
  // The first " 1\n" in the text ends the heading line, so this changes the version number and
  // keeps the length.
  otherVersion.replace(otherVersion.find(" 1\n"), 3, " 2\n");
  const struct {
    const char* What;
    std::string Text;
  } cases[] = {
      {"empty", ""},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"cut before its check line", good.substr(0, good.find("check "))},
      {"one byte changed", flipped},
      {"another version", otherVersion},
      {"a byte more at the end", good + "\n"},
      {"another file", "offsite = nas:bbs\n"},
  };
  for (const auto& c : cases) {
    // A new state for each case, so nothing from an earlier text can carry over.
    ReuseState s;
    EXPECT_FALSE(ParseReuseState(c.Text, s)) << c.What;
  }
}

TEST(ReuseState, SameFilesComparesEveryStampAndName) {
  ScannedFiles a;
  // The stamp's fields are size, modification time, inode change time and inode; each case below
  // differs from this one in a single field or in the name.
  a.Add("A.Txt", {10, 100, 200, 7});
  const struct {
    const char* What;
    const char* Name;
    dos::FileStamp Stamp;
    bool Same;
  } cases[] = {
      {"the same", "A.Txt", {10, 100, 200, 7}, true},
      {"another size", "A.Txt", {11, 100, 200, 7}, false},
      {"another modification time", "A.Txt", {10, 101, 200, 7}, false},
      {"another inode change time (touched back)", "A.Txt", {10, 100, 201, 7}, false},
      {"another inode (replaced)", "A.Txt", {10, 100, 200, 8}, false},
      {"the name in another case", "a.txt", {10, 100, 200, 7}, false},
  };
  for (const auto& c : cases) {
    ScannedFiles b;
    b.Add(c.Name, c.Stamp);
    EXPECT_EQ(SameFiles(a, b), c.Same) << c.What;
  }
  ScannedFiles more = a;
  more.Add("B.Txt", {1, 1, 1, 1});
  EXPECT_FALSE(SameFiles(a, more)) << "a file added";
}

}  // namespace

// The text byte for byte, as files written by earlier runs hold it: the
// extremes of every number, an empty key, a name of any bytes.
TEST(ReuseState, TextIsTheStoredFormat) {
  ReuseState s;
  s.ArchiveName = "QMB-1225.Zip";
  s.Archive = {123456, 1766620800123456789, -1766620801987654321, 42};
  s.Runs = 3;
  AreaState& main = s.Areas[1];
  main.Known = true;
  main.Key = "k\n1";
  main.ArchiveSize = 999;
  main.Files.Add("Main.Exe", {10, -1, 0, 3});
  // The byte count 4 is given explicitly, and the blank after \x01 ends the hex escape, which
  // would otherwise take in the b. The smallest 64-bit number is written as a subtraction because
  // its positive half does not fit a long long literal.
  main.Files.Add(std::string("\xFF\x01 b", 4),
                 {1ull << 40, 9223372036854775807LL, -9223372036854775807LL - 1, 18446744073709551615ull});
  // Known alone is enough for a line, with zero size, zero files and the empty key as "0:"; areas
  // not known get no line.
  s.Areas[10].Known = true;
  // An area line holds number, archive size, file count and the counted key: "3:k\n1" is three
  // bytes, so the newline inside does not end the key. The two files counted there follow, one
  // stamp and counted name each.
  EXPECT_EQ(FormatReuseState(s),
            "QMBackup reuse state 1\n"
            "archive 123456 1766620800123456789 -1766620801987654321 42 12:QMB-1225.Zip\n"
            "runs 3 \n"
            "area 1 999 2 3:k\n1\n"
            "10 -1 0 3 8:Main.Exe\n"
            "1099511627776 9223372036854775807 -9223372036854775808 18446744073709551615 4:\xFF\x01 b\n"
            "area 10 0 0 0:\n"
            "check 33b401c8c5759caf\n");
}

// Saved in a real backup directory: only for the archive as this run left
// it; one changed since (another write, another inode) is not described.
TEST(ReuseState, SavedOnlyForTheArchiveAsTheRunLeftIt) {
  char tmpl[] = "/tmp/qmb-state.XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  std::filesystem::create_directories(dir / "Work");
  ::setenv("QMB_DRIVE_D", dir.c_str(), 1);
  dos::ResetDosView();
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // stamp is taken.
  std::ofstream(dir / "QMBackup.Zip") << "archive";
  dos::FileStamp made{};
  ASSERT_EQ(dos::StampOf("D:\\QMBackup.Zip", made), dos::Ok);

  ReuseState state = Sample();
  ASSERT_EQ(SaveReuseState("D:\\Work\\", "D:\\", "QMBackup.Zip", made, state), dos::Ok);
  ReuseState back;
  ASSERT_TRUE(ReadReuseState("D:\\", back));
  // Sample named QMB-1225.Zip with another stamp; what is stored comes from the arguments of the
  // save instead.
  EXPECT_EQ(back.ArchiveName, "QMBackup.Zip");
  EXPECT_EQ(back.Archive, made);
  EXPECT_FALSE(std::filesystem::exists(dir / "Work" / "QmBackup.Sta")) << "renamed into place, not copied";

  // Appending takes the archive from 7 to 14 bytes, so it no longer fits the stamp in made and the
  // save is refused.
  std::ofstream(dir / "QMBackup.Zip", std::ios::app) << "changed";
  state = Sample();
  EXPECT_EQ(SaveReuseState("D:\\Work\\", "D:\\", "QMBackup.Zip", made, state), dos::AccessDenied);
  ASSERT_TRUE(ReadReuseState("D:\\", back));
  EXPECT_EQ(back.Archive, made) << "the state before stays";

  ::unsetenv("QMB_DRIVE_D");
  // Reset after the variable is gone, so later tests do not find drive D still leading to the
  // deleted directory.
  dos::ResetDosView();
  std::filesystem::remove_all(dir);
}
