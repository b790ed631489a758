// SPDX-License-Identifier: MIT
// Tests of a member's time as the reader's listing gives it. ARJ headers
// are read from real archives in the whole-program test of file times.
#include "backup/member_times.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(MemberTimes, FromTheListing) {
  ArchiveMember m;
  m.Name = "Data.Zip";
  m.Modified = "2026-12-20 02:00:10";
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 20;
  tm.tm_hour = 2;
  tm.tm_sec = 10;
  tm.tm_isdst = -1;
  EXPECT_EQ(MemberTime("C:\\BK\\QMBACKUP.ZIP", m), static_cast<std::int64_t>(std::mktime(&tm)) * 1000000000);
  m.Modified = "";
  EXPECT_FALSE(MemberTime("C:\\BK\\QMBACKUP.ZIP", m).has_value());
  m.Modified = "2026-12-20";
  EXPECT_FALSE(MemberTime("C:\\BK\\QMBACKUP.LZH", m).has_value());
}

TEST(MemberTimes, AnArjArchiveThatIsNone) {
  ArchiveMember m;
  m.Name = "Data.Arj";
  m.Modified = "2033-09-14 02:11:42";
  EXPECT_FALSE(MemberTime("C:\\NO\\SUCH\\QMBACKUP.ARJ", m).has_value()) << "its headers, never the listing";
}

}  // namespace
