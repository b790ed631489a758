// SPDX-License-Identifier: MIT
// archive_check_test.cpp: the scan compared with a listing, case by case.
#include "backup/archive_check.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Case {
  const char* What;
  std::vector<std::pair<const char*, std::uint64_t>> Members;
  std::map<std::string, std::uint64_t> SizeNow;  // a file's size now; absent: gone
  std::vector<std::string> Missing, Changed;
};

TEST(CheckListing, TableOfCases) {
  // Scanned: A.Txt (10 bytes), Log.Txt (20), Bad.Txt (30).
  ScannedFiles scanned;
  scanned.Add("A.Txt", {10, 1});
  scanned.Add("Log.Txt", {20, 1});
  scanned.Add("Bad.Txt", {30, 1});
  const std::map<std::string, std::uint64_t> same = {{"A.Txt", 10}, {"Log.Txt", 20}, {"Bad.Txt", 30}};
  const Case cases[] = {
      {"all listed, names in another case (lha lowers them)",
       {{"a.txt", 10}, {"LOG.TXT", 20}, {"bad.txt", 30}}, same, {}, {}},
      {"listed in another order than scanned (the scan's order need not be the names')",
       {{"Log.Txt", 20}, {"bad.txt", 30}, {"A.TXT", 10}}, same, {}, {}},
      {"one unchanged file left out", {{"A.Txt", 10}, {"Log.Txt", 20}}, same, {"Bad.Txt"}, {}},
      {"stored with another size (arj cut it)", {{"A.Txt", 10}, {"Log.Txt", 20}, {"Bad.Txt", 2}}, same,
       {"Bad.Txt"}, {}},
      {"grew while packed", {{"A.Txt", 10}, {"Log.Txt", 12}, {"Bad.Txt", 30}},
       {{"A.Txt", 10}, {"Log.Txt", 25}, {"Bad.Txt", 30}}, {}, {"Log.Txt"}},
      {"vanished while packed", {{"A.Txt", 10}, {"Bad.Txt", 30}}, {{"A.Txt", 10}, {"Bad.Txt", 30}}, {},
       {"Log.Txt"}},
      {"a directory of the name does not count", {{"A.Txt", 10}, {"Log.Txt", 20}, {"Bad.Txt", 0}}, same,
       {"Bad.Txt"}, {}},
      {"nothing listed", {}, same, {"A.Txt", "Log.Txt", "Bad.Txt"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<ArchiveMember> members;
    for (auto& [name, size] : c.Members) {
      ArchiveMember m;
      m.Name = name;
      m.Size = size;
      m.IsDir = std::string(c.What).find("directory") != std::string::npos && size == 0;
      members.push_back(m);
    }
    auto now = [&](std::string_view name) -> std::optional<dos::FileStamp> {
      auto it = c.SizeNow.find(std::string(name));
      if (it == c.SizeNow.end()) return std::nullopt;
      return dos::FileStamp{it->second, 1};
    };
    ListingCheck got = CheckListing(scanned, members, now);
    EXPECT_EQ(got.Missing, c.Missing);
    EXPECT_EQ(got.Changed, c.Changed);
  }
}

TEST(CheckListing, MissingTextNamesUpToFive) {
  EXPECT_EQ(MissingText({"Bad1.Txt"}), "1 file is missing from the archive: Bad1.Txt");
  EXPECT_EQ(MissingText({"A", "B", "C"}), "3 files are missing from the archive: A, B, C");
  EXPECT_EQ(MissingText({"A", "B", "C", "D", "E", "F"}), "6 files are missing from the archive: A, B, C, D, E, ...");
}

}  // namespace
