// SPDX-License-Identifier: MIT
// archive_reader_test.cpp: the reader's technical listing read into
// members, from listings as 7z writes them for zip, lzh and arj archives,
// fed in pieces as a pipe delivers them.
#include "backup/archive_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* ZipListing =
    "\n7-Zip [64] 26.02 : Copyright (c) 1999-2026 Igor Pavlov : 2026-06-25\n\n"
    "Scanning the drive for archives:\n1 file, 442 bytes (1 KiB)\n\nListing archive: t.zip\n\n--\n"
    "Path = t.zip\nType = zip\nPhysical Size = 442\n\n----------\n"
    "Path = A.txt\nFolder = -\nSize = 3\nPacked Size = 3\nModified = 2026-12-22 03:42:47\n"
    "Created = \nAttributes =  -rw-r--r--\nCRC = ED6F7A7A\n\n"
    "Path = B c.Dat\nFolder = -\nSize = 4294967296\nModified = 2026-12-22 03:42:47.1234567\n"
    "Attributes = A -rw-r--r--\n\n"
    "Path = L\nFolder = -\nSize = 5\nAttributes =  lrwxrwxrwx\n\n"
    "Path = sub\nFolder = +\nSize = 0\nAttributes = D drwxr-xr-x\n\n"
    "Path = sub/f\nFolder = -\nSize = 2\nAttributes = A\n\n";

// The lzh listing has no attributes; the arj one ends a block without an
// empty line, uses CR LF (a terminal), and keys with empty values.
constexpr const char* LzhArjListing =
    "Path = t.lzh\nType = Lzh\n\n----------\r\n"
    "Path = A.txt\r\nFolder = -\r\nSize = 3\r\nModified = \r\nAttributes =\r\n"
    "Path = Dir\r\nAttributes = D\r\nSize = 0\r\n"
    "Path = x\\y.Dat\r\nSize = 12\r\n";

std::vector<ArchiveMember> Parse(const std::string& text, std::size_t piece, bool* ok = nullptr) {
  std::vector<ArchiveMember> members;
  ListingParser p([&](const ArchiveMember& m) { members.push_back(m); });
  for (std::size_t i = 0; i < text.size(); i += piece) p.Feed(text.data() + i, std::min(piece, text.size() - i));
  bool listed = p.Finish();
  if (ok) *ok = listed;
  return members;
}

TEST(ListingParser, MembersWithSizesKindsAndTimesInAnyPieces) {
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100000}}) {
    SCOPED_TRACE(piece);
    auto m = Parse(ZipListing, piece);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].Name, "A.txt");
    EXPECT_EQ(m[0].Size, 3u);
    EXPECT_EQ(m[0].Modified, "2026-12-22 03:42:47");
    EXPECT_FALSE(m[0].IsDir || m[0].IsLink);
    EXPECT_EQ(m[1].Name, "B c.Dat");   // a blank inside the name stays
    EXPECT_EQ(m[1].Size, 4294967296u);  // sizes past 32 bits
    EXPECT_TRUE(m[2].IsLink);
    EXPECT_TRUE(m[3].IsDir);
    EXPECT_EQ(m[4].Name, "sub/f");
    EXPECT_FALSE(m[4].IsDir);
  }
}

TEST(ListingParser, BlocksWithoutEmptyLineCrLfAndEmptyValues) {
  auto m = Parse(LzhArjListing, 5);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].Name, "A.txt");
  EXPECT_EQ(m[0].Modified, "");
  EXPECT_TRUE(m[1].IsDir);
  EXPECT_EQ(m[2].Name, "x\\y.Dat");
  EXPECT_EQ(m[2].Size, 12u);
}

// The Unix mode a listing holds, set-id and sticky bits read too (the
// restore drops them); none stored is 0.
TEST(ListingParser, ModeBits) {
  struct Case { const char* attributes; std::uint16_t mode; } cases[] = {
      {"A -rw-r--r--", 0644}, {" -rwxr-x---", 0750}, {" -rwSr-----", 04640}, {" -rwsr-sr-x", 06755},
      {" -rw-rw-rwT", 01666}, {" -rwxrwxrwt", 01777}, {" ----------", 0}, {"A", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    const std::string listing = std::string("----------\nPath = f\nFolder = -\nSize = 1\nAttributes = ") +
                                c.attributes + "\n\n";
    const auto m = Parse(listing, 100);
    ASSERT_EQ(m.size(), 1u) << c.attributes;
    EXPECT_EQ(m[0].Mode, c.mode) << c.attributes;
  }
}

TEST(ListingParser, NoListingAtAll) {
  bool ok = true;
  EXPECT_TRUE(Parse("ERROR: t.zip\nCannot open the file as archive\n", 3, &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Parse("Path = e.zip\n\n----------\n", 3, &ok).empty());  // an empty archive
  EXPECT_TRUE(ok);
}

}  // namespace

// The real reader over real archives: a zip made by Info-ZIP tests good,
// lists its members, gives back a named one; a damaged copy fails its test;
// the test and the listing run together.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ArchiveReader, TestsListsAndExtractsARealArchive) {
  char tmpl[] = "/tmp/qmb-reader.XXXXXX";
  const std::string root = mkdtemp(tmpl);
  std::string users(20000, 'u');
  std::uint32_t seed = 12345;  // bytes that do not compress
  for (char& c : users) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  std::ofstream(root + "/Users.Dat") << users;
  std::ofstream(root + "/-n Odd.Txt") << "odd";
  const std::string make = "cd '" + root + "' && zip -q t.zip Users.Dat ./-n\\ Odd.Txt";
  ASSERT_EQ(std::system(make.c_str()), 0);

  ChildRunner& runner = HostChildRunner();
  ReaderRun t = TestArchive(runner, root + "/t.zip");
  EXPECT_TRUE(t.Good()) << t.LastLines;
  std::vector<ArchiveMember> m;
  ASSERT_TRUE(ListArchive(runner, root + "/t.zip", m).Good());
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].Name, "Users.Dat");
  EXPECT_EQ(m[0].Size, 20000u);
  EXPECT_EQ(m[1].Name, "-n Odd.Txt");

  ASSERT_EQ(mkdir((root + "/out").c_str(), 0700), 0);
  ReaderRun x = ExtractArchive(runner, root + "/t.zip", root + "/out", {"-n Odd.Txt"});
  EXPECT_TRUE(x.Good()) << x.LastLines;
  EXPECT_EQ(Slurp(root + "/out/-n Odd.Txt"), "odd");
  struct stat st;
  EXPECT_NE(stat((root + "/out/Users.Dat").c_str(), &st), 0);  // only the named member

  std::string body = Slurp(root + "/t.zip");
  ASSERT_GT(body.size(), 15000u);
  body[5000] ^= 0x55;  // inside Users.Dat's data
  std::ofstream(root + "/bad.zip", std::ios::binary) << body;
  EXPECT_EQ(TestArchive(runner, root + "/bad.zip").Status, ReaderStatus::Failed);
  EXPECT_EQ(TestArchive(runner, root + "/none.zip").Status, ReaderStatus::Failed);

  // Both read-backs at once: the members and the test's end, each its own.
  std::vector<ArchiveMember> both;
  auto keep = [&](const ArchiveMember& member) { both.push_back(member); };
  ReadBack read = ReadBackArchive(runner, root + "/t.zip", keep);
  EXPECT_TRUE(read.Test.Good()) << read.Test.LastLines;
  EXPECT_TRUE(read.List.Good()) << read.List.LastLines;
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].Name, "Users.Dat");
  EXPECT_EQ(both[0].Size, 20000u);
  both.clear();
  read = ReadBackArchive(runner, root + "/bad.zip", keep);
  EXPECT_EQ(read.Test.Status, ReaderStatus::Failed);  // the damage is in the data, which only the test reads
  EXPECT_TRUE(read.List.Good());
  EXPECT_EQ(both.size(), 2u);
  read = ReadBackArchive(runner, root + "/none.zip", keep);
  EXPECT_EQ(read.Test.Status, ReaderStatus::Failed);
  EXPECT_EQ(read.List.Status, ReaderStatus::Failed);

  const std::string clean = "rm -rf '" + root + "'";
  EXPECT_EQ(std::system(clean.c_str()), 0);
}

}  // namespace
