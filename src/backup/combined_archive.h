// SPDX-License-Identifier: MIT
// combined_archive.h: the area archives packed into {BaseName}.{ext}, and
// the area archives removed afterwards.
#pragma once

#include "backup/archiver_run.h"
#include "backup/backup_outcome.h"
#include "backup/child_runner.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"

// Pack the area archives of this run into a new combined archive
// {baseName}.{ext} in the backup directory: each area done this run, and an
// area that made no archive of its own (failed or empty) carried over from
// the previous combined archive ({baseName}.{ext}; with dated backups the
// newest dated archive) when that holds its archive. The new archive is
// made under TempArchiveName(ext), read back (tested good, listing every
// packed area archive with its size) and only then renamed over
// {baseName}.{ext}; otherwise slot 11 fails (noted in outcome), the
// temporary file is removed (also when the process ends meanwhile) and the
// previous archive stays. When a copy cannot be carried over no archiver
// runs and the previous archive is kept (slot 11 failed, held back). A
// read-only {baseName}.{ext} ends the run with run-time error 5 before
// anything runs. Leaves the current directory at the backup directory.
void CombineArchives(BackupConfig config, ArchiverTable archivers, std::string_view baseName,
                     ChildRunner& runner, BackupOutcome& outcome);
// Delete every area archive present in backupDir (a full DOS directory
// ending in a backslash).
void DeleteAreaArchives(BackupConfig config, ArchiverTable archivers, std::string_view backupDir);

// The tail that packs the list into archive (a full path): switches,
// blank, archive and the blank of its extension, then " " and one
// "{Area}.{ext}  " entry per host area (the enabled ones, or with packed
// those whose packed[area] is true), and ExtraArchivesPattern's when either extra
// archive is in the current directory. Never cut.
CommandTail CombinedTail(const BackupConfig& config, const ArchiverEntry& row,
                         std::string_view archive, const bool* packed = nullptr);
