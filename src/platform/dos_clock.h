// SPDX-License-Identifier: MIT
// dos_clock.h: the system date and time, in local time.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
void GetTime(std::uint16_t& hour, std::uint16_t& min, std::uint16_t& sec);

// Seconds since 1970-01-01 00:00:00 UTC now (the system clock, as the date
// and time above read it).
std::int64_t EpochNow();

// The local wall-clock reading of the instant epoch (seconds since 1970 UTC),
// counted as seconds since 1970-01-01 00:00:00 local time: the scale on
// which the purge compares a file's time stamp with today's date.
std::int64_t LocalWallSeconds(std::int64_t epoch);

// The instant epoch in local time, "2026-12-25 02:00" (to the minute).
std::string LocalTimeText(std::int64_t epoch);

}  // namespace dos
