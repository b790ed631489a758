// SPDX-License-Identifier: MIT
// space_need.h: how much room the next run takes in the backup directory
// at its fullest, estimated before it runs.
//
// At its fullest moment a run holds, side by side: the new area archives
// (in its work directory), the new combined archive under its temporary
// name, and the combined archive it replaces (or, with dated backups, the
// older dated ones), which stays until the new one is renamed into place.
// The old archives are on the disk already, so the room still needed is
// that of the new area archives and the new combined archive. The combined
// archive stores the area archives, which are packed already, so its size
// is about theirs added up: each is estimated as the previous combined
// archive's size, and without one as the areas' bytes (what the archivers
// would write were nothing to compress). A margin covers growth since the
// previous run and the archivers' own working files.
#pragma once

#include <cstdint>
#include <string>

struct SpaceNeed {
  std::uint64_t AreaArchives = 0;  // the new area archives together
  std::uint64_t Combined = 0;      // the new combined archive
  std::uint64_t Margin = 0;        // growth and the archivers' working files
  bool FromPrevious = false;       // estimated from the previous combined archive
  std::uint64_t Total() const { return AreaArchives + Combined + Margin; }
};

// What the free space says of a need: Short when less than the need is
// free (the run would fail with the disk full), Tight when less than twice
// it (little room to grow), else Enough.
enum class SpaceVerdict { Enough, Tight, Short };
SpaceVerdict JudgeSpace(std::uint64_t freeBytes, const SpaceNeed& need);

// The estimate for areas holding areaBytes in all, and a previous combined
// archive of previousBytes (0 when there is none). The margin is a tenth of
// the two archives, and at least one MiB.
SpaceNeed EstimateSpaceNeed(std::uint64_t areaBytes, std::uint64_t previousBytes);

// A byte count for a line of text: "812 bytes", "3.4 MB", "1.2 GB"
// (decimal units, one decimal below 100).
std::string ShownBytes(std::uint64_t bytes);
