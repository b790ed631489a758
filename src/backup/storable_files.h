// SPDX-License-Identifier: MIT
// storable_files.h: which of an area's files its archiver can store so that
// a restore gives them back, known before the archiver runs. A file that
// cannot be is left out of the run (and named) rather than let fail, or
// silently spoil, the area's whole archive.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "backup/area_scan.h"
#include "backup/backup_outcome.h"
#include "config/backup_names.h"

// The largest file ARJ and LHA archives can hold: sizes are 32-bit fields.
constexpr std::uint64_t FourGigabytes = std::uint64_t{1} << 32;

// The files of scanned that an archiver of this extension ("Zip", "Arj",
// "Lzh", "Rar", any case) stores under names the restore gives back go to
// kept, in their order; the others to omitted, each with its cause: a name
// UnrestorableFileName refuses, or for LHA one with bytes 80h-FFh, which
// the reader gives back as other bytes (NameNotRestored, the reason in
// Note); a file of 4 GB or more for ARJ or LHA (TooLarge).
// The modification times (nanoseconds since 1970) that archives of this
// extension hold so that the reader gives them back: zip's and lha's
// 32-bit Unix times (1970 to 2106-02-07 06:28:15 UTC), ARJ's DOS times in
// local time (1980-01-01 00:00:00 to 2107-12-31 23:59:58). False for an
// archiver with no such limit (rar).
bool HeldTimes(ArchiveExt ext, std::int64_t& firstNs, std::int64_t& lastNs);

void SortStorable(const ScannedFiles& scanned, ArchiveExt ext, ScannedFiles& kept,
                  std::vector<OmittedFile>& omitted);
