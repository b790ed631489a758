// SPDX-License-Identifier: MIT
// reuse_state.h: what the last clean run knew, kept in StateFileName in
// the backup directory, so that an area whose files are exactly those its
// copy in the combined archive was made from is taken from there instead
// of being packed and tested again.
//
// The file names the combined archive it describes with that archive's
// size, modification and inode change times and inode number (any write,
// rename or replacement of the archive moves one of them), how many runs
// have passed since every area was last packed afresh, and per area what
// makes the area what it is (its directory, mask, archiver and settings),
// its archive's size and each file's name, size, modification and inode
// change times and inode number. A file that cannot be read whole, or
// whose check line does not match, describes nothing: every area is then
// packed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backup/area_scan.h"
#include "config/backup_area.h"
#include "platform/dos_scan.h"

struct AreaState {
  bool Known = false;             // the area's copy may be reused
  std::string Key;                // what made the area what it was (AreaReuseKey)
  std::uint64_t ArchiveSize = 0;  // its archive as packed into the combined one
  ScannedFiles Files;             // the files it was made from, in scan order
};

struct ReuseState {
  std::string ArchiveName;  // the combined archive in the backup directory ("QMB-1225.Zip")
  dos::FileStamp Archive;   // its identity once it was in place
  unsigned Runs = 0;        // runs since the last in which every area was packed afresh
  AreaState Areas[AreaCount + 1];  // [1..AreaCount]
};

// What a run asks of the reuse, and what it learns for the next run.
struct AreaReuse {
  bool Full = true;          // pack every area afresh (--full, or full_every = 1)
  unsigned FullEvery = 1;    // full_every: at least one run in so many packs every area
  std::string Settings[AreaCount + 1];  // per area: the settings that change what it holds, as text
  ReuseState Next;           // filled by ArchiveAreas: what the next run may reuse
  int Reused = 0;            // areas reused this run
};

// The file's text, and the state back from it; false (state undefined)
// for a text that is damaged, cut, of another version or not this file's.
std::string FormatReuseState(const ReuseState& state);
bool ParseReuseState(std::string_view text, ReuseState& state);

// The two lists hold the same names (byte for byte) with the same stamps,
// in the same order.
bool SameFiles(const ScannedFiles& a, const ScannedFiles& b);

// The state file of backupDir (a DOS directory with its closing
// backslash); false when there is none or it describes nothing.
bool ReadReuseState(std::string_view backupDir, ReuseState& state);

// After a clean run: state describes the combined archive archiveName in
// backupDir with made, the identity it had once this run put it in place or
// kept it (an archive changed since is another one: access denied, nothing
// written) and is written to workDir, then renamed over the state file of
// backupDir in one step, not flushed (a state a crash cuts or loses
// describes nothing). 0, or the DOS error (the old state file stays; it
// describes an archive that is no longer there as it was, so nothing is
// reused from it).
int SaveReuseState(std::string_view workDir, std::string_view backupDir, std::string_view archiveName,
                   const dos::FileStamp& made, ReuseState& state);
