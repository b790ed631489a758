// SPDX-License-Identifier: MIT
// restore.h: `--restore DIR [ARCHIVE]`, a combined archive unpacked into
// a directory of its own, an area per folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/archive_reader.h"
#include "backup/backup_outcome.h"
#include "platform/dos_tree.h"
#include "run/command_line.h"

// The area (1..10) whose folder name is name ("data", any case), 0 for
// none.
int AreaNamed(std::string_view name);

// Whether an area's member is asked for: masks empty, or the member's own
// name (after its last "/" or "\") matches one of the DOS masks.
bool MemberWanted(std::string_view memberName, const std::vector<std::string>& masks);

// Why a --files value is no mask of file names (it holds a path
// separator or a colon, or is empty), or null.
const char* MaskProblem(std::string_view mask);

// What the reader left in an area's folder against what was asked for.
struct CutFile {
  std::string Name;
  std::uint64_t Got = 0, Want = 0;  // bytes on disk, bytes stored
};
struct FolderCheck {
  std::vector<std::string> Links;    // links and special files: removed, never restored
  std::vector<std::string> Unasked;  // files no wanted member names: removed
  std::vector<CutFile> CutOff;       // files shorter or longer than stored: removed
  std::vector<std::string> Missing;  // wanted members that are not on disk as a file
  std::vector<const ArchiveMember*> Kept;  // the member of each restored file (the last of a name)
};
// Compares the folder's entries (dos::ListTree) with the wanted members
// (files only; a name may come more than once): a file stays when a member
// of its name has its size.
FolderCheck CheckFolder(const std::vector<dos::TreeEntry>& onDisk, const std::vector<ArchiveMember>& wanted);

// Unpack line.RestoreArchive (a Linux or DOS path), or when it is empty the
// newest combined archive in the backup directory of "QmBackup.Cfg" (its
// archiver's {QMBackup or -B name, and QMB-nnnn}.{ext}; -A picks another
// archiver), into line.RestoreDir: each area archive's files into
// DIR/<area>/; only the areas of line.RestoreAreas and the files matching
// line.RestoreMasks when given. DIR must be missing (it is made, 0700) or
// empty, and named whole by the DOS view. Writes nothing outside DIR and
// never the installation; members that are links, absolute or climb out
// with ".." are skipped with a warning naming them, and whatever the reader
// writes is checked after it: a link is removed, a file cut short is
// removed and named. Restored files take the permission bits the archive
// holds (never a set-id or sticky bit; 0600 where it holds none). The
// members left out of what was asked for (restore_skips.h) are counted on
// a closing line. Ends the process: 0 restored; 1 refused before anything
// was written (DIR not empty or not usable, no archive, no reader, an
// unknown area, no file matching); 10 an archive could not be read whole
// or a file not written whole; 11 restored, but members were left out.
[[noreturn]] void RestoreRun(const CommandLine& line);

constexpr int ExitRestoreRefused = 1;
constexpr int ExitRestoreIncomplete = 10;
constexpr int ExitRestoreLeftOut = ExitFilesLeftOut;  // as a run made with files left out
