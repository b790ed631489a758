// purge.h: deletion of dated archives older than the purge age, with the
// date arithmetic it rests on.
#pragma once

#include <cstdint>

#include "config/backup_config.h"

struct DateTimeRec {
  std::uint16_t Year, Month, Day, Hour, Min, Sec;
};
static_assert(sizeof(DateTimeRec) == 12);

// Julian Day Number of a Gregorian date (1970-01-01 is 2440588).
std::int32_t DayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day);
// Seconds since 1970-01-01 00:00:00 local time, counted in 64 bits.
std::int64_t UnixSeconds(DateTimeRec dt);
DateTimeRec UnpackDosTime(std::uint32_t packed);

void PurgeOldBackups(BackupConfig config);
