// SPDX-License-Identifier: MIT
// restore.h: `--restore DIR [ARCHIVE]`, a combined archive unpacked into
// a directory of its own, an area per folder.
#pragma once

#include <string>
#include <string_view>

#include "backup/archive_reader.h"
#include "run/command_line.h"

// Why a member may not be written by a restore, or null when it may: a
// symbolic link, or a name RefusedMemberName refuses (an absolute name,
// also "C:...", one that climbs out with "..", an empty one, a control
// character). "/" and "\" both separate names.
const char* UnsafeMemberReason(const ArchiveMember& member);

// The area folder a combined archive's member fills: "Main" for "Main.Zip"
// or "main.lzh" (any case, any extension), empty for a member that is no
// area archive.
std::string_view AreaFolderOf(std::string_view memberName);

// Unpack line.RestoreArchive (a Linux or DOS path), or when it is empty the
// newest combined archive in the backup directory of "QmBackup.Cfg" (its
// archiver's {QMBackup or -B name, and QMB-nnnn}.{ext}; -A picks another
// archiver), into line.RestoreDir: each area archive's files into
// DIR/<area>/. DIR must be missing (it is made) or empty. Writes nothing
// outside DIR and never the installation; members that are links, absolute
// or climb out with ".." are skipped with a warning naming them. Ends the
// process: 0 restored; 1 refused before anything was written (DIR not
// empty, no archive, no reader); 10 an archive could not be read whole.
[[noreturn]] void RestoreRun(const CommandLine& line);

constexpr int ExitRestoreRefused = 1;
constexpr int ExitRestoreIncomplete = 10;
