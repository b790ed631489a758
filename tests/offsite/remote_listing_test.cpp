// SPDX-License-Identifier: MIT
// Tests of the reading of rclone's JSON listings, times and hash lines, on
// text of the shapes rclone prints.
#include "offsite/remote_listing.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteListingTest, Rfc3339Times) {
  struct Case {
    const char* text;
    bool ok;
    std::int64_t epoch;
  } cases[] = {
      {"1970-01-01T00:00:00Z", true, 0},
      {"2026-12-01T02:00:00Z", true, 1796090400},
      {"2026-12-01T03:00:00+01:00", true, 1796090400},
      {"2026-11-30T20:30:00.123456789-05:30", true, 1796090400},
      {"2038-01-19T03:14:08Z", true, 2147483648},
      {"2026-12-01 02:00:00Z", false, 0},
      {"2026-12-01T02:00:00", false, 0},
      {"2026-13-01T02:00:00Z", false, 0},
      {"2026-12-01T02:00:00Zjunk", false, 0},
      {"2026-12-01T02:00:00+0100", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    std::int64_t epoch = -1;
    EXPECT_EQ(ParseRfc3339(c.text, epoch), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(epoch, c.epoch) << c.text;
    }
  }
}

TEST(RemoteListingTest, AListAsLsjsonPrintsIt) {
  const char* text =
      "[\n"
      "{\"Path\":\"QMB-1201.Zip\",\"Name\":\"QMB-1201.Zip\",\"Size\":300000,\"MimeType\":\"application/zip\","
      "\"ModTime\":\"2026-12-01T02:00:00Z\",\"IsDir\":false},\n"
      "{\"Path\":\"old\",\"Name\":\"old\",\"Size\":-1,\"MimeType\":\"inode/directory\","
      "\"ModTime\":\"2026-12-01T02:00:00.5+00:00\",\"IsDir\":true}\n"
      "]\n";
  std::vector<RemoteEntry> entries;
  ASSERT_TRUE(ParseListing(text, entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "QMB-1201.Zip");
  EXPECT_EQ(entries[0].Size, 300000u);
  EXPECT_EQ(entries[0].ModTime, 1796090400);
  EXPECT_FALSE(entries[0].IsDir);
  EXPECT_TRUE(entries[1].IsDir);
  EXPECT_EQ(entries[1].Size, 0u);  // a directory's -1
  ASSERT_TRUE(ParseListing("[]", entries));
  EXPECT_TRUE(entries.empty());
}

TEST(RemoteListingTest, WhatIsNoListing) {
  std::vector<RemoteEntry> entries;
  for (const char* text : {"", "not json", "{\"Name\":\"x\"}", "[{\"Size\":1}]", "[{\"Name\":\"x\",\"ModTime\":\"soon\"}]",
                           "[1,2]", "[{\"Name\":\"x\",\"ModTime\":\"2026-12-01T02:00:00Z\"}"})
    EXPECT_FALSE(ParseListing(text, entries)) << text;
}

TEST(RemoteListingTest, AStatEntryWithHashes) {
  const char* text =
      "{\n\t\"Path\": \"Qmb.New.Zip\",\n\t\"Name\": \"Qmb.New.Zip\",\n\t\"Size\": 300000,\n"
      "\t\"ModTime\": \"2026-12-25T07:11:15Z\",\n\t\"IsDir\": false,\n\t\"Hashes\": {\n"
      "\t\t\"md5\": \"656ba4cedf7e107dd55a30b87fbb7e64\",\n\t\t\"sha1\": \"\"\n\t}\n}\n";
  RemoteEntry entry;
  ASSERT_TRUE(ParseEntry(text, entry));
  EXPECT_EQ(entry.Name, "Qmb.New.Zip");
  EXPECT_EQ(entry.Hashes.size(), 1u);  // an empty hash is none
  EXPECT_EQ(entry.Hashes["md5"], "656ba4cedf7e107dd55a30b87fbb7e64");
  EXPECT_FALSE(ParseEntry("[]", entry));
}

TEST(RemoteListingTest, HashsumLines) {
  EXPECT_EQ(HashsumDigest("656BA4cedf7e107dd55a30b87fbb7e64  a.zip\n"), "656ba4cedf7e107dd55a30b87fbb7e64");
  EXPECT_EQ(HashsumDigest("656ba4cedf7e107dd55a30b87fbb7e64"), "656ba4cedf7e107dd55a30b87fbb7e64");
  EXPECT_EQ(HashsumDigest("UNSUPPORTED  a.zip\n"), "");
  EXPECT_EQ(HashsumDigest(""), "");
}

}  // namespace
