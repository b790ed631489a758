// SPDX-License-Identifier: MIT
// area_archiving.h: one archive per backup area in the backup directory.
#pragma once

#include <cstdint>
#include <string_view>

#include "backup/archiver_run.h"
#include "backup/area_scan.h"
#include "backup/backup_outcome.h"
#include "backup/child_runner.h"
#include "backup/reuse_state.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/host_config.h"

// Make the backup directory when missing, remove the leftovers of runs
// that were stopped before their clean-up (work_dir.h) and make this run's
// work directory there (outcome.WorkDir; when it cannot be made, every
// area with files to pack fails). Then for each area 1..10 in order: an
// enabled area is marked busy; a directory that cannot be searched fails
// it, one that matches no file leaves it empty (no run, a warning line);
// otherwise the archiver (config.ArchiverPath + the row's program, through
// runner) packs it into {Area}.{ext} in the work directory, and the
// archive is read back: tested good and listing every file the scan found
// (unless it changed meanwhile) it is done, with its size in the slot,
// else failed and removed. Any other area is skipped. When the backup
// directory is the area's own, the program's files there (see
// OwnFilePatterns, baseName the combined archive's) are left out. Nothing
// in the backup directory itself is removed. Every slot's result goes into
// outcome; the current directory is left as it was.
//
// An area of subdirs.Included is packed as a tree (ScanAreaTree within
// AreaTreeBounds): every file below its directory that the mask matches,
// stored with its path below it. The bridge learns it from "-r=LIST" after
// the file pattern in its arguments (the tail's text stays the table's):
// LIST, a file in a private directory of the backup directory, names the
// scan's files one path a line, so that the archive holds exactly what is
// read back. An area of subdirs.Declined is not recursed and its
// subdirectories are not warned about: the sysop chose so.
struct SubdirChoice {
  std::uint16_t Included = 0;  // area n (1..10) is bit n-1, as in Settings
  std::uint16_t Declined = 0;
};
// With reuse (unless reuse->Full or the state file says a full run is
// due): an area whose key and files are exactly those the state file
// (reuse_state.h) holds for it, and whose copy the previous combined
// archive (the one the state file describes, unchanged) holds with the
// size it had, is done by extracting that copy into the work directory
// (marked Reused, not packed nor tested again); if that fails it is packed.
// reuse->Next receives what the next run may reuse: every area done with
// all its files, none changed meanwhile.
void ArchiveAreas(const BackupConfig& config, const HostConfig& hostCfg, const ArchiverTable& archivers,
                  std::string_view baseName, ChildRunner& runner, BackupOutcome& outcome,
                  AreaReuse* reuse = nullptr, const SubdirChoice& subdirs = {});

// What makes area 1..10 what it is beyond its files: its directory and
// mask, the archiver (path, program, switches, extension) and settings
// (the settings' text that changes what an area holds). Two runs may share
// a copy only under the same key.
std::string AreaReuseKey(const BackupConfig& config, const HostConfig& hostCfg, const ArchiverEntry& row,
                         int area, std::string_view settings);

// What area 1..10's tree leaves out: the directories of the other enabled
// areas and the backup directory (backupDir, a DOS path), and where the
// area's directory is the backup directory, the program's own directories
// in it.
TreeBounds AreaTreeBounds(const BackupConfig& config, const HostConfig& hostCfg, int area,
                          std::string_view backupDir);

// The directory of area 1..10: the host's home for Main, a field of the
// host's record for the other host areas, the extra paths for the last two.
std::string_view AreaDirectory(const BackupConfig& config, const HostConfig& hostCfg, int area);
// The file mask of area 1..10: the configured one of a host area, "*.*" for
// the extra areas.
std::string_view AreaMask(const BackupConfig& config, int area);

// An area's directory text ends in a separator ("\", "/", or the ":" of
// a drive's current directory) or is empty (the current directory). The
// editor always stores one so; a text without it is a damaged record: the
// DOS program joined the mask to it as it stood ("C:\BBS\DATA*.*" names
// files of C:\BBS), so no step takes it for a directory or for a pattern,
// and its area fails, named.
bool DirectoryTextWhole(std::string_view dir);
// Why area 1..10's directory text dir is refused, for the report and the
// check: the text, the record and field it is kept in, what to do.
std::string DamagedDirectoryText(int area, std::string_view dir);

// True when area 1..10 is archived: a host area by its Config.AreaEnabled
// flag, an extra area by a non-empty path naming an existing directory.
bool AreaIsEnabled(const BackupConfig& config, int area);
// The tail that packs area 1..10 into archiveDir (a DOS directory with its
// closing backslash): switches, blank, archiveDir, the area archive's name
// and the blank of the table's extension, the area's directory and mask.
// Never cut.
CommandTail AreaTail(const BackupConfig& config, const HostConfig& hostCfg,
                     const ArchiverEntry& row, int area, std::string_view archiveDir);
