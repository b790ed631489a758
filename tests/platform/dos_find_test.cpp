// SPDX-License-Identifier: MIT
// DOS wildcards, find first / find next and attributes.
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "dos_test_dir.h"
#include "platform/dos_error.h"
#include "platform/dos_scan.h"
#include "platform/dos_view.h"

namespace {

TEST(WildcardMatch, FollowsTheDosRules) {
  struct Case { const char* pattern; const char* name; bool match; } cases[] = {
      {"*.*", "Main.Zip", true},
      {"*.*", "README", true},
      {"*.*", ".hidden", true},
      {"*.*", "a.b.c", true},
      {"QMB-????.*", "QMB-0312.ZIP", true},
      {"QMB-????.*", "qmb-0312.zip", true},
      {"QMB-????.*", "QMB-1", true},
      {"QMB-????.*", "QMB-.ARJ", true},
      {"QMB-????.*", "QMB-03120.ZIP", false},
      {"QMB-????.*", "QMA-0312.ZIP", false},
      {"Extra?.Zip", "Extra1.Zip", true},
      {"Extra?.Zip", "EXTRA.ZIP", true},
      {"Extra?.Zip", "Extra12.Zip", false},
      {"Extra?.Zip", "Extra1.Arj", false},
      {"*", "NoExt", true},            // no dot: empty extension only
      {"*", "Main.Zip", false},
      {"*.Zip", "a.b.zip", true},       // the last dot splits
      {"A?C", "A", false},              // "?" is nothing only at the end
      {"Ma*in.Zip", "Mabcd.Zip", true}, // "*" takes the rest of its part
      {"Main.Zip", "Main.Zipx", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(HostNameMatch, HostNamesMatchAsTheDosViewSeesThem) {
  struct Case { const char* pattern; const char* hostName; bool match; } cases[] = {
      {"*.\x82", "Caf\xC3\xA9.\xC3\xA9", true},          // *.é, Café.é
      {"*.\x82", "Caf\xC3\xA9.e", false},
      {"*.\x82", "x.\xC3\x89", false},                   // É is another letter
      {"???.*", "\xC3\xA9t\xC3\xA9.txt", true},          // été: three characters, five bytes
      {"??.*", "\xC3\xA9t\xC3\xA9.txt", false},
      {"*.*", "\xE6\x97\xA5\xE6\x9C\xAC.txt", true},     // 日本.txt, which no DOS name can show
      {"??.TXT", "\xE6\x97\xA5\xE6\x9C\xAC.txt", true},
      {"?.TXT", "\xE6\x97\xA5\xE6\x9C\xAC.txt", false},
      {"\x82.*", "\xCC\x81.txt", false},                 // a combining accent is not é
      {"caf?.txt", "caf\xE9.txt", true},                 // a stray byte is one character
      {"caf\x82.txt", "caf\xE9.txt", false},
      {"QMB-????.*", "QMB-12\xC3\xA9.Zip", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dos::HostNameMatch(c.pattern, c.hostName), c.match) << c.pattern << " vs " << c.hostName;
}

using DosFind = DosTestDir;

std::vector<std::string> FindAll(std::string_view pattern, std::uint8_t mask, int& firstErr) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  firstErr = dos::FindFirst(pattern, mask, rec);
  for (int err = firstErr; err == 0; err = dos::FindNext(rec)) names.emplace_back(rec.Name.View());
  return names;
}

TEST_F(DosFind, EntriesComeInNameOrderAndDirectoriesOnlyWhenAsked) {
  MakeFile("QMB-0312.ZIP");
  MakeFile("b.txt");
  MakeFile("A.txt");
  MakeFile("QMB-0401.ZIP");
  MakeDirs("Sub.Dir");
  int err = 0;
  EXPECT_EQ(FindAll("D:\\*.*", dos::Archive, err),
            (std::vector<std::string>{"A.txt", "b.txt", "QMB-0312.ZIP", "QMB-0401.ZIP"}));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(FindAll("*.*", dos::AnyFile, err),
            (std::vector<std::string>{"A.txt", "b.txt", "QMB-0312.ZIP", "QMB-0401.ZIP", "Sub.Dir"}));
  EXPECT_EQ(FindAll("D:\\qmb-????.*", 0, err),
            (std::vector<std::string>{"QMB-0312.ZIP", "QMB-0401.ZIP"}));
  EXPECT_EQ(FindAll("D:\\SUB.DIR", 0x27, err), std::vector<std::string>{});
  EXPECT_EQ(err, dos::NoMoreFiles);
}

TEST_F(DosFind, ReportsWhatItFoundAndWhyNothingWasFound) {
  MakeDirs("Logs");
  MakeFile("Logs/Sysop.Log", "12345");
  ASSERT_EQ(::truncate(Host("Logs/Sysop.Log").c_str(), 5), 0);
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("D:\\LOGS\\sysop.log ", 0, rec), 0);  // trailing blank dropped
  EXPECT_EQ(rec.Name.View(), "Sysop.Log");
  EXPECT_EQ(rec.Attr & (dos::Archive | dos::Directory), dos::Archive);
  EXPECT_EQ(rec.Size, 5u);
  EXPECT_NE(rec.Time, 0u);
  EXPECT_EQ(dos::FindNext(rec), dos::NoMoreFiles);
  EXPECT_EQ(dos::FindFirst("D:\\Logs\\*.Zip", 0, rec), dos::NoMoreFiles);
  EXPECT_EQ(dos::FindFirst("D:\\Nope\\*.*", 0, rec), dos::PathNotFound);
  EXPECT_EQ(dos::FindFirst("D:\\Logs\\Sysop.Log\\*.*", 0, rec), dos::PathNotFound);
  EXPECT_EQ(dos::FindFirst("K:\\*.*", 0, rec), dos::InvalidDrive);
  EXPECT_EQ(dos::FindFirst("", 0, rec), dos::FileNotFound);
}

TEST_F(DosFind, AnEntryRemovedDuringTheSearchIsSkipped) {
  MakeFile("a1");
  MakeFile("a2");
  MakeFile("a3");
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("D:\\a?", 0, rec), 0);
  EXPECT_EQ(rec.Name.View(), "a1");
  std::filesystem::remove(Host("a2"));
  ASSERT_EQ(dos::FindNext(rec), 0);
  EXPECT_EQ(rec.Name.View(), "a3");
}

// The names alone, from the listing's entry types, are exactly what a
// search for plain files finds: links to plain files in, links to
// directories, dangling links, FIFOs and directories out, same order.
TEST_F(DosFind, FileNamesAreThoseASearchForPlainFilesFinds) {
  for (const char* f : {"b.txt", "A.txt", "Read.Only", ".hidden", "QMB-0312.ZIP"}) MakeFile(f);
  std::filesystem::permissions(Host("Read.Only"), std::filesystem::perms::owner_read);
  MakeDirs("Sub.Dir");
  std::filesystem::create_symlink("A.txt", Host("Link.txt"));
  std::filesystem::create_symlink("Sub.Dir", Host("DirLink"));
  std::filesystem::create_symlink("gone", Host("Dangling"));
  ASSERT_EQ(::mkfifo(Host("Pipe").c_str(), 0600), 0);
  for (const char* pattern : {"D:\\*.*", "*.txt", "D:\\qmb-????.*", "D:\\SUB.DIR", "D:\\*"}) {
    int err = 0;
    std::vector<std::string> found = FindAll(pattern, 0, err);
    std::string dir;
    std::vector<std::string> names{"stale"};
    ASSERT_EQ(dos::FindFileNames(pattern, dir, names), 0) << pattern;
    EXPECT_EQ(names, found) << pattern;
    EXPECT_EQ(dir, root_) << pattern;
  }
  std::string dir;
  std::vector<std::string> names;
  EXPECT_EQ(dos::FindFileNames("D:\\*.*", dir, names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A.txt", "b.txt", "Link.txt", "QMB-0312.ZIP", "Read.Only"}));
  EXPECT_EQ(dos::FindFileNames("D:\\Nope\\*.*", dir, names), dos::PathNotFound);
  EXPECT_EQ(dos::FindFileNames("D:\\A.txt\\*.*", dir, names), dos::PathNotFound);
  EXPECT_EQ(dos::FindFileNames("K:\\*.*", dir, names), dos::InvalidDrive);
  EXPECT_EQ(dos::FindFileNames("", dir, names), dos::FileNotFound);
}

TEST_F(DosFind, AttributesOfDirectoriesAndFiles) {
  MakeDirs("Dir");
  MakeFile("File.Txt");
  std::uint8_t attr = 0;
  ASSERT_EQ(dos::GetFileAttr("D:\\DIR", attr), 0);
  EXPECT_EQ(attr, dos::Directory);
  ASSERT_EQ(dos::GetFileAttr("D:\\Dir\\.", attr), 0);
  EXPECT_EQ(attr, dos::Directory);
  ASSERT_EQ(dos::GetFileAttr("D:\\", attr), 0);
  EXPECT_EQ(attr, dos::Directory);
  ASSERT_EQ(dos::GetFileAttr("D:\\file.txt", attr), 0);
  EXPECT_EQ(attr, dos::Archive);
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file: no read-only case";
  std::filesystem::permissions(Host("File.Txt"), std::filesystem::perms::owner_read);
  ASSERT_EQ(dos::GetFileAttr("D:\\file.txt", attr), 0);
  EXPECT_EQ(attr, dos::Archive | dos::ReadOnly);
}

// The read-only bit from the mode bits, as the permission check reads them:
// only the class the process falls in counts (an owner without w is denied
// though the group has it).
TEST(ModeAllowsWrite, TheClassOfTheProcessDecides) {
  const std::vector<std::uint32_t> groups{100, 200};
  struct Case { std::uint32_t mode, owner, group, user; bool writable; } cases[] = {
      {0644, 1000, 100, 1000, true},    // the owner's w
      {0444, 1000, 100, 1000, false},
      {0464, 1000, 100, 1000, false},   // the owner's bits, not the group's
      {0464, 1001, 200, 1000, true},    // a member of the file's group
      {0446, 1001, 200, 1000, false},   // the group's bits, not the others'
      {0442, 1001, 300, 1000, true},    // anyone else: the others' bits
      {0440, 1001, 300, 1000, false},
      {0000, 1001, 300, 0, true},       // root writes every file
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::view::ModeAllowsWrite(c.mode, c.owner, c.group, c.user, groups), c.writable)
        << std::oct << c.mode << " owner " << std::dec << c.owner << " group " << c.group << " user " << c.user;
}

// A search hands out DOS names; the scan, which deals in host names, also
// sees the names code page 437 cannot show.
TEST_F(DosFind, SearchesHandOutCodePage437NamesAndScansHostNames) {
  MakeFile("Caf\xC3\xA9.\xC3\xA9");                       // Café.é
  MakeFile("x.txt");
  MakeFile("\xE6\x97\xA5\xE6\x9C\xAC.\xC3\xA9");           // 日本.é
  int err = 0;
  EXPECT_EQ(FindAll("D:\\*.\x82", dos::Archive, err), (std::vector<std::string>{"Caf\x82.\x82"}));
  EXPECT_EQ(FindAll("*.*", dos::Archive, err), (std::vector<std::string>{"Caf\x82.\x82", "x.txt"}));
  std::vector<dos::ScanEntry> scanned;
  ASSERT_EQ(dos::ScanDirectory("D:\\*.\x82", scanned), dos::Ok);
  std::vector<std::string> names;
  for (const dos::ScanEntry& e : scanned) names.push_back(e.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC.\xC3\xA9", "Caf\xC3\xA9.\xC3\xA9"}));
  std::string dir;
  ASSERT_EQ(dos::FindFileNames("*.\x82", dir, names), dos::Ok);
  EXPECT_EQ(names, (std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC.\xC3\xA9", "Caf\xC3\xA9.\xC3\xA9"}));
}

}  // namespace

namespace {

// Wherever two keys differ, the smaller belongs to the earlier name: names
// of mixed case, bytes beyond ASCII, shared beginnings, shorter than eight
// bytes and longer, each against each.
TEST(NameOrderKey, NeverOrdersAgainstNameOrder) {
  const std::string bytes[] = {"a", "A", "b", "Z", "_", "0", ".", "~", "\x80", "\xc3", "\xff", "\x01"};
  std::vector<std::string> names = {"", "F000123.Dat", "f000123.dat", "F000123.Da", "F0001234", "F00012345"};
  for (const std::string& x : bytes)
    for (const std::string& y : bytes)
      for (const char* stem : {"", "Ab", "ABCDEFG", "abcdefgh"}) names.push_back(stem + x + y);
  for (const std::string& a : names)
    for (const std::string& b : names)
      if (dos::view::NameOrderKey(a) < dos::view::NameOrderKey(b)) {
        EXPECT_TRUE(dos::view::NameOrder(a, b)) << '"' << a << "\" before \"" << b << '"';
      }
}

}  // namespace
