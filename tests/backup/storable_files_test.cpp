// SPDX-License-Identifier: MIT
// Tests of the files left out before an archiver runs: names a restore
// could not give back, and files too large for the format.
#include "backup/storable_files.h"

#include <gtest/gtest.h>

namespace {

TEST(StorableFiles, SortedByCause) {
  ScannedFiles scanned;
  scanned.Add("C:x.txt", {1, 0});
  scanned.Add("Huge.Dat", {FourGigabytes, 0});
  scanned.Add("Nearly.Dat", {FourGigabytes - 1, 0});
  scanned.Add("Users.Dat", {5, 0});
  scanned.Add("a\\b.txt", {1, 0});
  struct Case { const char* ext; std::vector<std::string> kept; std::vector<OmitCause> omitted; } cases[] = {
      {"Zip", {"Huge.Dat", "Nearly.Dat", "Users.Dat"}, {OmitCause::NameNotRestored, OmitCause::NameNotRestored}},
      {"Rar ", {"Huge.Dat", "Nearly.Dat", "Users.Dat"}, {OmitCause::NameNotRestored, OmitCause::NameNotRestored}},
      {"Arj ", {"Nearly.Dat", "Users.Dat"},
       {OmitCause::NameNotRestored, OmitCause::TooLarge, OmitCause::NameNotRestored}},
      {"LZH", {"Nearly.Dat", "Users.Dat"},
       {OmitCause::NameNotRestored, OmitCause::TooLarge, OmitCause::NameNotRestored}},
  };
  for (const Case& c : cases) {
    ScannedFiles kept;
    std::vector<OmittedFile> omitted;
    SortStorable(scanned, c.ext, kept, omitted);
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
  scanned.Add("new\nline.txt", {1, 0});
  ScannedFiles kept;
  std::vector<OmittedFile> omitted;
  SortStorable(scanned, "Zip", kept, omitted);
  ASSERT_EQ(omitted.size(), 1u);
  EXPECT_EQ(omitted[0].Name, "new\nline.txt");
  EXPECT_EQ(omitted[0].Note, "its name holds a control character");
  EXPECT_TRUE(kept.empty());
}

}  // namespace
