// SPDX-License-Identifier: MIT
// dos_clock.cpp: the system date and time in local time, as DOS reports it.
#include "platform/dos_clock.h"

#include <ctime>

namespace dos {
namespace {

struct tm Now() {
  std::time_t t = std::time(nullptr);
  struct tm lt {};
  ::localtime_r(&t, &lt);
  return lt;
}

}  // namespace

void GetDate(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day) {
  struct tm lt = Now();
  // tm_year counts from 1900 and tm_mon from 0, so 25 December 2026 arrives as 126, 11 and 25 and
  // leaves as 2026, 12 and 25.
  year = static_cast<std::uint16_t>(lt.tm_year + 1900);
  month = static_cast<std::uint16_t>(lt.tm_mon + 1);
  day = static_cast<std::uint16_t>(lt.tm_mday);
}

void GetTime(std::uint16_t& hour, std::uint16_t& min, std::uint16_t& sec) {
  struct tm lt = Now();
  hour = static_cast<std::uint16_t>(lt.tm_hour);
  min = static_cast<std::uint16_t>(lt.tm_min);
  // tm_sec may be 60 in a leap second; it is held at 59 so that callers get 0..59.
  sec = static_cast<std::uint16_t>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
}

std::int64_t EpochNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t LocalWallSeconds(std::int64_t epoch) {
  const std::time_t t = static_cast<std::time_t>(epoch);
  struct tm lt {};
  if (!::localtime_r(&t, &lt)) return epoch;
  // tm_gmtoff is the offset east of UTC in force at that instant, summer time included: two hours
  // east, epoch 0 gives 7200. If the conversion fails, epoch goes back unshifted.
  return epoch + lt.tm_gmtoff;
}

std::string LocalTimeText(std::int64_t epoch) {
  const std::time_t t = static_cast<std::time_t>(epoch);
  struct tm lt {};
  char text[32] = "";
  if (::localtime_r(&t, &lt)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &lt);
  return text;
}

}  // namespace dos
