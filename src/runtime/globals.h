// SPDX-License-Identifier: MIT
// globals.h: the run-wide values that the main sequence owns.
#pragma once

#include <cstdint>

#include "platform/lstring.h"

// The last reading of the system date and time; each step that needs it
// fills it just before use.
struct ClockRec {
  std::uint16_t Year, Month, Day, Hour, Min, Sec;
};

extern LString<8> BaseName;        // base name of this run's combined archive
extern LString<255> ProgramHome;   // drive and directory of the program file
extern LString<8> OverrideName;    // -B value; empty = none
extern std::uint8_t OverrideArchiver;  // -A value: 1..4, 0 = none
extern ClockRec Clock;

// Read the system date into Clock.Year/Month/Day, the time into Hour/Min/Sec.
void ReadClockDate();
void ReadClockTime();
