// SPDX-License-Identifier: MIT
// Tests of the estimate of the room the next run needs, and of the byte
// counts the check's rows show.
#include "backup/space_need.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;

TEST(SpaceNeed, FromThePreviousArchiveOrTheAreasBytes) {
  const struct {
    std::uint64_t AreaBytes, Previous;
    std::uint64_t Each, Margin;
    bool FromPrevious;
  } cases[] = {
      {500 * MiB, 100 * MiB, 100 * MiB, 20 * MiB, true},  // the areas compress: the archive says by how much
      {500 * MiB, 0, 500 * MiB, 100 * MiB, false},        // no archive yet: as if nothing compressed
      {10'000, 2'000, 2'000, MiB, true},                  // a small set: the margin's floor
      {0, 0, 0, MiB, false},                              // nothing at all
  };
  for (const auto& c : cases) {
    const SpaceNeed need = EstimateSpaceNeed(c.AreaBytes, c.Previous);
    EXPECT_EQ(need.AreaArchives, c.Each) << c.AreaBytes << " " << c.Previous;
    EXPECT_EQ(need.Combined, c.Each) << c.AreaBytes << " " << c.Previous;
    EXPECT_EQ(need.Margin, c.Margin) << c.AreaBytes << " " << c.Previous;
    EXPECT_EQ(need.FromPrevious, c.FromPrevious);
    EXPECT_EQ(need.Total(), 2 * c.Each + c.Margin);
  }
}

// Short below the need, tight below twice it; the figures at the edges.
TEST(SpaceNeed, Verdicts) {
  const SpaceNeed need = EstimateSpaceNeed(0, 10 * MiB);  // 10 + 10 + 2 MiB
  ASSERT_EQ(need.Total(), 22 * MiB);
  EXPECT_EQ(JudgeSpace(0, need), SpaceVerdict::Short);
  EXPECT_EQ(JudgeSpace(22 * MiB - 1, need), SpaceVerdict::Short);
  EXPECT_EQ(JudgeSpace(22 * MiB, need), SpaceVerdict::Tight);
  EXPECT_EQ(JudgeSpace(44 * MiB - 1, need), SpaceVerdict::Tight);
  EXPECT_EQ(JudgeSpace(44 * MiB, need), SpaceVerdict::Enough);
}

TEST(SpaceNeed, ShownBytes) {
  const struct {
    std::uint64_t Bytes;
    const char* Text;
  } cases[] = {
      {0, "0 bytes"},         {1, "1 byte"},          {999, "999 bytes"},    {1000, "1.0 kB"},
      {607103, "607 kB"},     {2262782, "2.3 MB"},    {99'949'999, "99.9 MB"}, {83'200'000'000, "83.2 GB"},
      {5'000'000'000'000'000'000u, "5000 PB"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownBytes(c.Bytes), c.Text) << c.Bytes;
}

}  // namespace
