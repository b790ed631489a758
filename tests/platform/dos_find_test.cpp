// SPDX-License-Identifier: MIT
// DOS wildcards, find first / find next and attributes.
#include <unistd.h>

#include <vector>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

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

}  // namespace
