// SPDX-License-Identifier: MIT
// purge.cpp: the purge of old dated archives and its date arithmetic.
//
// The DOS program counted seconds in 32 bits, which ends in January 2038;
// here they are counted in 64 bits, so the rule holds for every date the
// packed DOS time stamp can carry (1980..2107). The decision rests on the
// file's own time stamp: the digits of the name only mark a dated archive.
// The newest dated archive is never deleted, so a purge can never leave the
// backup directory without a backup; each archive deleted is named in the
// run's output.
#include "maint/purge.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/backup_names.h"
#include "console/run_output.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// The whole name, however long the backup directory: DOS cut names at 79
// characters, so that a long directory made the pattern and the names
// handed to the delete point at other files.
LString<255> InBackupDir(const BackupConfig& config, std::string_view name) {
  LString<255> path = MakeLString<255>(config.BackupPath.View());
  path.Append(name);
  return path;
}

// One line for each archive the purge deleted, so that the run's output
// tells where an old backup went.
void SayPurged(std::string_view name) {
  std::string line = "Purged old backup ";
  line.append(name);
  RunLine(LineKind::Info, line);
}

}  // namespace

std::int32_t DayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  // The year is counted from March, so that February with its leap day is
  // the last month.
  std::int32_t y = year, m = month;
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  m -= 3;
  std::int32_t century = y / 100, rest = y % 100;
  return (146097 * century) / 4 + (1461 * rest) / 4 + (153 * m + 2) / 5 + day + 1721119;
}

std::int64_t UnixSeconds(DateTimeRec dt) {
  const std::int64_t d0 = DayNumber(1970, 1, 1);
  const std::int64_t d = DayNumber(dt.Year, dt.Month, dt.Day);
  return (d - d0) * SecondsPerDay + std::int64_t{dt.Hour} * 3600 + std::int64_t{dt.Min} * 60 + dt.Sec;
}

DateTimeRec UnpackDosTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16, time = packed & 0xFFFFu;
  DateTimeRec dt;
  dt.Year = static_cast<std::uint16_t>(1980 + (date >> 9));
  dt.Month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
  dt.Day = static_cast<std::uint16_t>(date & 0x1F);
  dt.Hour = static_cast<std::uint16_t>(time >> 11);
  dt.Min = static_cast<std::uint16_t>((time >> 5) & 0x3F);
  dt.Sec = static_cast<std::uint16_t>((time & 0x1F) * 2);
  return dt;
}

void PurgeOldBackups(BackupConfig config) {
  ReadClockDate();
  PurgeOldBackups(config, DateTimeRec{Clock.Year, Clock.Month, Clock.Day, 0, 0, 0});
}

std::int64_t PurgeCutoff(DateTimeRec today, std::uint8_t daysToKeep) {
  today.Hour = today.Min = today.Sec = 0;
  return UnixSeconds(today) - std::int64_t{daysToKeep} * SecondsPerDay;
}

std::vector<std::string> OldDated(const std::vector<DatedFile>& dated, std::int64_t cutoff) {
  // The whole set is looked at before anything goes, so that the newest
  // dated archive is known: it is never deleted, however old.
  std::int64_t newest = INT64_MIN;
  for (const DatedFile& d : dated)
    if (d.Time > newest) newest = d.Time;
  std::vector<std::string> old;
  for (const DatedFile& d : dated)
    if (d.Time < cutoff && d.Time != newest) old.push_back(d.Name);  // not young, not the newest
  return old;
}

std::vector<PurgeCandidate> PurgeCandidates(const BackupConfig& config, DateTimeRec today) {
  dos::PathCacheScope cache;  // every name lies in the one backup directory
  std::vector<DatedFile> dated;
  dos::SearchRec found;
  const LString<255> pattern = InBackupDir(config, DatedArchivePattern());
  // Archive mask: plain files, read-only ones included; never hidden or
  // system files, directories or the volume label.
  for (int err = dos::FindFirst(pattern.View(), dos::Archive, found); err == dos::Ok;
       err = dos::FindNext(found)) {
    const std::string_view name = found.Name.View();
    if (!IsDatedArchive(name)) continue;

    if (config.BackupPath.Length() + name.size() > LString<255>::Capacity) continue;  // would not fit whole
    // A symlink is nobody's backup: its target is not ours to judge or to
    // count as the newest, and the link is left as it is.
    if (found.Link) continue;
    // The time stamp is the search's, read without opening the file, so a
    // read-only or locked archive does not stop the purge (the DOS program
    // ended with run-time error 103 there and wrote no log entry).
    dated.push_back({std::string(name), UnixSeconds(UnpackDosTime(found.Time))});
  }

  std::vector<PurgeCandidate> old;
  for (std::string& name : OldDated(dated, PurgeCutoff(today, config.DaysToKeep))) old.push_back({std::move(name)});
  return old;
}

void PurgeOldBackups(BackupConfig config, DateTimeRec today) {
  dos::PathCacheScope cache;  // every name lies in the one backup directory
  for (const PurgeCandidate& d : PurgeCandidates(config, today)) {
    const int erased = dos::EraseFile(InBackupDir(config, d.Name).View());
    if (erased == dos::AccessDenied) continue;  // protected: left in place
    CheckIo(erased);
    SayPurged(d.Name);
  }
}
