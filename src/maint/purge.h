// SPDX-License-Identifier: MIT
// purge.h: deletion of dated archives older than the purge age, with the
// date arithmetic it rests on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/backup_config.h"

struct DateTimeRec {
  std::uint16_t Year, Month, Day, Hour, Min, Sec;
};
static_assert(sizeof(DateTimeRec) == 12);

// Julian Day Number of a Gregorian date (1970-01-01 is 2440588).
std::int32_t DayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day);
// Seconds since 1970-01-01 00:00:00 local time, counted in 64 bits.
std::int64_t UnixSeconds(DateTimeRec dt);
// The fields of a packed DOS time stamp (date high, time low; seconds x2).
DateTimeRec UnpackDosTime(std::uint32_t packed);

// A dated archive as the purge judges it: its name and its time stamp in
// seconds since 1970-01-01 00:00:00 local time (UnixSeconds).
struct DatedFile {
  std::string Name;
  std::int64_t Time;
};

// The purge's rule, wherever the dated archives lie (here, or at the
// off-site copy): the names among dated whose time stamp lies before
// cutoff, in their order, except the newest of them (all of those on a
// tie), so that no purge leaves a place without a backup.
std::vector<std::string> OldDated(const std::vector<DatedFile>& dated, std::int64_t cutoff);

// The cutoff of a purge on today with daysToKeep: 00:00 of the day
// daysToKeep days before today (Hour, Min and Sec are not used).
std::int64_t PurgeCutoff(DateTimeRec today, std::uint8_t daysToKeep);

// A dated archive that a purge would delete.
struct PurgeCandidate {
  std::string Name;   // its name in the backup directory
};

// The dated archives that PurgeOldBackups(config, today) would delete, in
// the order it deletes them; looks only, deletes nothing.
std::vector<PurgeCandidate> PurgeCandidates(const BackupConfig& config, DateTimeRec today);

// Delete every dated archive (IsDatedArchive, any extension) in config.BackupPath whose last write lies
// before 00:00 of the day config.DaysToKeep days before today, except the
// newest of them (by time stamp; all of them on a tie), and write a line
// naming each one deleted. Symlinks are neither counted nor deleted. Reads
// today's date into Clock. A file that cannot be deleted (read-only,
// locked) is left in place; any other failed delete ends the process with
// its error number.
void PurgeOldBackups(BackupConfig config);
// The same with today's date given (Hour, Min and Sec are not used);
// Clock is left alone.
void PurgeOldBackups(BackupConfig config, DateTimeRec today);
