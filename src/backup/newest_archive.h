// SPDX-License-Identifier: MIT
// newest_archive.h: which combined archive in a backup directory is the
// newest, for the parts that read backups back (the carry-over, restore,
// the check).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/backup_names.h"
#include "platform/lstring.h"

// The dated combined archives in dir with extension ext: the plain files
// IsDatedArchive takes, in name order.
std::vector<std::string> DatedArchiveNames(std::string_view dir, ArchiveExt ext);

// The names a combined archive of this program can have with extension
// ext: baseName.ext when a name is given, else the usual name and every
// dated archive found in dir.
std::vector<std::string> CombinedArchiveNames(std::string_view dir, ArchiveExt ext, std::string_view baseName);

// The DOS path of the newest of names in dir (by time stamp); plain files
// only, never a symlink. Empty when none is there.
LString<255> NewestArchiveOf(std::string_view dir, const std::vector<std::string>& names);

// Every archive of the backup set in dir, whichever archiver made it: the
// usual combined archive and the dated archives of each of the four
// archivers' extensions, plain files only (never a symlink), newest first
// by time stamp (name order on a tie). Full DOS paths.
std::vector<std::string> BackupSetArchives(std::string_view dir);

// The combined archive a run under baseName replaces in dir, whose copies
// it carries: baseName.ext; with dated backups (dated true) the newest
// dated archive. Its full DOS path, however long; a plain file only, never
// a symlink. Empty when there is none.
std::string PreviousCombinedArchive(std::string_view dir, std::string_view baseName, ArchiveExt ext, bool dated);
