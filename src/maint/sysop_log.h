// SPDX-License-Identifier: MIT
// sysop_log.h: the framed entry appended to the host's "Sysop.Log".
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/host_config.h"
#include "platform/lstring.h"
#include "runtime/globals.h"

// Every entry, good or failed, is seven lines of exactly this many bytes.
constexpr std::size_t SysopLogEntrySize = 375;

struct SysopLogEntry {
  char Bytes[SysopLogEntrySize];
  std::size_t Len;
};

// "MM/DD/YY", always 8 characters.
LString<8> SysopLogDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
// "HH:MM:SS" and "a" or "p" on the 12-hour clock of the log: hours 13..23
// become 1..11 with "p"; hour 12 stays 12 and hour 0 stays 00, both "a".
LString<9> SysopLogTime(std::uint16_t hour, std::uint16_t min, std::uint16_t sec);
// The seven lines of the entry for the moment `now`, colour codes and code
// page 437 box characters included, each line ended by CR LF. A failed
// backup says so in line 5, in light red, with the frame unchanged.
SysopLogEntry BuildSysopLogEntry(const ClockRec& now, bool backupFailed);

// backupFailed: the run's archiver work failed; line 5 then says so.
// Reads the date and time into Clock, appends the entry to
// hostCfg.LogsPath + "Sysop.Log" (an existing file only, never through a
// symbolic link; an end-of-file mark in its last 128 bytes is cut off first) and flushes it to the
// disk. A failed file operation ends the process with its error number
// (2, 3, 5, 101...).
void WriteSysopLog(HostConfig hostCfg, bool backupFailed);
// The same for a given moment; Clock is left alone.
void WriteSysopLog(HostConfig hostCfg, bool backupFailed, const ClockRec& now);
