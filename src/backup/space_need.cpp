// SPDX-License-Identifier: MIT
// space_need.cpp: the arithmetic of the room a run needs.
#include "backup/space_need.h"

#include <cstdio>

// With a previous archive of 50,000,000 bytes, both archives are put at that size and the margin
// at 10,000,000, 110,000,000 in all. Without one and with 3,000,000 bytes in the areas, a tenth is
// only 600,000, so the margin is raised to 1,048,576.
SpaceNeed EstimateSpaceNeed(std::uint64_t areaBytes, std::uint64_t previousBytes) {
  constexpr std::uint64_t MinMargin = 1024 * 1024;
  SpaceNeed need;
  need.FromPrevious = previousBytes != 0;
  const std::uint64_t each = need.FromPrevious ? previousBytes : areaBytes;
  need.AreaArchives = each;
  need.Combined = each;
  const std::uint64_t tenth = (need.AreaArchives + need.Combined) / 10;
  need.Margin = tenth > MinMargin ? tenth : MinMargin;
  return need;
}

SpaceVerdict JudgeSpace(std::uint64_t freeBytes, const SpaceNeed& need) {
  if (freeBytes < need.Total()) return SpaceVerdict::Short;
  // Halving the free space instead of doubling the need gives the same answer and cannot overflow.
  if (freeBytes / 2 < need.Total()) return SpaceVerdict::Tight;
  return SpaceVerdict::Enough;
}

std::string ShownBytes(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static constexpr const char* Units[] = {"kB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes) / 1000.0;
  int unit = 0;
  // Stops at the last unit, so larger values stay in PB.
  while (value >= 1000.0 && unit < 4) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, value < 100.0 ? "%.1f %s" : "%.0f %s", value, Units[unit]);
  return text;
}
