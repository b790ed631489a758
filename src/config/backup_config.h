// SPDX-License-Identifier: MIT
// backup_config.h: the program's own settings, the 522-byte record that
// "QmBackup.Cfg" holds byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/lstring.h"

struct BackupConfig {
  std::uint8_t ConfigRevision;   // 14 in every new record; never tested
  LString<80> HostPath;          // the host's home directory, "\"-terminated
  LString<80> BackupPath;        // receives the area and combined archives
  std::uint8_t DatedBackups;     // base name QMB-MMDD instead of QMBackup
  std::uint8_t DaysToKeep;       // 0: no purge; else age in days
  std::uint8_t ArchiverIndex;    // row 1..4 of Archivers (untrusted from a file)
  LString<80> ArchiverPath;      // directory of the archiver programs
  std::uint8_t ScreenFades;
  std::uint8_t AreaEnabled[8];   // Main Data File Lang Logs Menu Text Msgs
  LString<12> AreaMask[8];       // same order
  LString<80> ExtraPath1;
  LString<80> ExtraPath2;
};

static_assert(sizeof(BackupConfig) == 522);
static_assert(offsetof(BackupConfig, ConfigRevision) == 0);
static_assert(offsetof(BackupConfig, HostPath) == 1);
static_assert(offsetof(BackupConfig, BackupPath) == 82);
static_assert(offsetof(BackupConfig, DatedBackups) == 163);
static_assert(offsetof(BackupConfig, DaysToKeep) == 164);
static_assert(offsetof(BackupConfig, ArchiverIndex) == 165);
static_assert(offsetof(BackupConfig, ArchiverPath) == 166);
static_assert(offsetof(BackupConfig, ScreenFades) == 247);
static_assert(offsetof(BackupConfig, AreaEnabled) == 248);
static_assert(offsetof(BackupConfig, AreaMask) == 256);
static_assert(offsetof(BackupConfig, ExtraPath1) == 360);
static_assert(offsetof(BackupConfig, ExtraPath2) == 441);

// The record's file, in the directory the program is started from.
inline constexpr std::string_view ConfigFileName = "QmBackup.Cfg";

// The one configuration of the run.
extern BackupConfig Config;

// Fill Config with the defaults (reads QUILLMAR; touches no file).
void DefaultConfig();

// Read fileName into Config. Ends the process with exit code 1 and the
// two-line notice when the file is missing (a directory counts as missing),
// 5 after about ten seconds of denied access, 100 for a file shorter than
// the record.
void LoadConfig(std::string_view fileName);

// Write Config to fileName as one 522-byte record, replacing the file only
// once the whole record is written. Returns 0 or the DOS error number.
int SaveConfig(std::string_view fileName);
