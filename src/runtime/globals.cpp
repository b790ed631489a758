// SPDX-License-Identifier: MIT
// globals.cpp: the run-wide values of the main sequence. All start zeroed.
#include "runtime/globals.h"

#include "platform/dos_clock.h"

LString<8> BaseName;
LString<255> ProgramHome;
LString<8> OverrideName;
std::uint8_t OverrideArchiver;
ClockRec Clock;

void ReadClockDate() { dos::GetDate(Clock.Year, Clock.Month, Clock.Day); }

void ReadClockTime() { dos::GetTime(Clock.Hour, Clock.Min, Clock.Sec); }
