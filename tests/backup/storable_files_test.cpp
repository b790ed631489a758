// SPDX-License-Identifier: MIT
// Tests of the files left out before an archiver runs: names a restore
// could not give back, and files too large for the format.
#include "backup/storable_files.h"

#include <gtest/gtest.h>

namespace {

// The scan holds six entries and each format splits them into kept and omitted. Both lists keep
// the order of the scan, so the expected causes read in the order the files were added: for LZH
// that is C:x.txt, Huge.Dat, a\b.txt and the accented name.
TEST(StorableFiles, SortedByCause) {
  ScannedFiles scanned;
  scanned.Add("C:x.txt", {1, 0});
  // This file and the next stand on either side of the size limit: a size of exactly FourGigabytes
  // is too large for Arj and Lzh, one byte less is kept. Zip and Rar keep both.
  scanned.Add("Huge.Dat", {FourGigabytes, 0});
  scanned.Add("Nearly.Dat", {FourGigabytes - 1, 0});
  scanned.Add("Users.Dat", {5, 0});
  scanned.Add("a\\b.txt", {1, 0});
  scanned.Add("\xC3\x89t\xC3\xA9.txt", {1, 0});  // "Été.txt"
  // Extensions are given with and without the trailing blank and in mixed case, and must select
  // the same rules either way. The accented name is refused for LZH alone.
  struct Case { const char* ext; std::vector<std::string> kept; std::vector<OmitCause> omitted; } cases[] = {
      {"Zip", {"Huge.Dat", "Nearly.Dat", "Users.Dat", "\xC3\x89t\xC3\xA9.txt"},
       {OmitCause::NameNotRestored, OmitCause::NameNotRestored}},
      {"Rar ", {"Huge.Dat", "Nearly.Dat", "Users.Dat", "\xC3\x89t\xC3\xA9.txt"},
       {OmitCause::NameNotRestored, OmitCause::NameNotRestored}},
      {"Arj ", {"Nearly.Dat", "Users.Dat", "\xC3\x89t\xC3\xA9.txt"},
       {OmitCause::NameNotRestored, OmitCause::TooLarge, OmitCause::NameNotRestored}},
      {"LZH", {"Nearly.Dat", "Users.Dat"},
       {OmitCause::NameNotRestored, OmitCause::TooLarge, OmitCause::NameNotRestored, OmitCause::NameNotRestored}},
  };
  for (const Case& c : cases) {
    ScannedFiles kept;
    std::vector<OmittedFile> omitted;
    // Both output lists start empty for each format, so nothing from the row before can hide a
    // missing file.
    SortStorable(scanned, ArchiveExt(c.ext), kept, omitted);
    std::vector<std::string> keptNames;
    for (std::size_t i = 0; i < kept.size(); ++i) keptNames.emplace_back(kept.Name(i));
    EXPECT_EQ(keptNames, c.kept) << c.ext;
    std::vector<OmitCause> causes;
    for (const OmittedFile& f : omitted) causes.push_back(f.Cause);
    EXPECT_EQ(causes, c.omitted) << c.ext;
  }
}

TEST(StorableFiles, NameCauseCarriesTheRestoresReason) {
  ScannedFiles scanned;
  // Zip has no trouble with the size here, so the control character in the name is the one cause
  // that can apply.
  scanned.Add("new\nline.txt", {1, 0});
  ScannedFiles kept;
  std::vector<OmittedFile> omitted;
  SortStorable(scanned, ArchiveExt("Zip"), kept, omitted);
  ASSERT_EQ(omitted.size(), 1u);
  EXPECT_EQ(omitted[0].Name, "new\nline.txt");
  EXPECT_EQ(omitted[0].Note, "its name holds a control character");
  EXPECT_TRUE(kept.empty());
}

}  // namespace

namespace {

// The limits are nanoseconds since 1970, hence the factor of 1000000000 on each count of seconds.
// Zip and Lzh are compared exactly.
TEST(StorableFiles, HeldTimes) {
  std::int64_t first = 0, last = 0;
  ASSERT_TRUE(HeldTimes(ArchiveExt("Zip "), first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, std::int64_t{4294967295} * 1000000000) << "2106-02-07 06:28:15 UTC";
  ASSERT_TRUE(HeldTimes(ArchiveExt("Lzh"), first, last));
  EXPECT_EQ(last, std::int64_t{4294967295} * 1000000000);
  ASSERT_TRUE(HeldTimes(ArchiveExt("ARJ"), first, last));
  // The Arj limits move with the time zone of the machine, so they are checked to within a day
  // (86400 seconds) instead of exactly.
  EXPECT_GT(first, std::int64_t{315532800 - 86400} * 1000000000) << "1980-01-01 in any time zone";
  EXPECT_LT(first, std::int64_t{315532800 + 86400} * 1000000000);
  EXPECT_GT(last, std::int64_t{4354819198 - 86400} * 1000000000) << "2107-12-31 23:59:58";
  // False means that no range is given for the format.
  EXPECT_FALSE(HeldTimes(ArchiveExt("Rar"), first, last));
}

}  // namespace
