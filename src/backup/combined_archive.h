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
// {baseName}.{ext} in the backup directory (outcome.BackupDir): each area
// done this run, and an area that made no archive of its own (failed or
// empty) carried over from the previous combined archive ({baseName}.{ext};
// with dated backups the newest dated one) when that holds its archive.
// The new archive is made in the run's work directory (outcome.WorkDir)
// under TempArchiveName(ext), packed from there (members "Main.{ext}" ...),
// read back (tested good, listing every area archive the run made,
// verified or carried, each with the size it had then, whatever is on the
// disk by now), flushed, and only then renamed over {baseName}.{ext} and
// the backup directory flushed; otherwise slot 11 fails (noted in outcome)
// and the previous archive stays. When a copy cannot be carried over no
// archiver runs and the previous archive is kept (slot 11 failed, held
// back). A read-only {baseName}.{ext} ends the run with run-time error 5
// before anything runs. Leaves the current directory at the backup
// directory.
void CombineArchives(BackupConfig config, ArchiverTable archivers, std::string_view baseName,
                     ChildRunner& runner, BackupOutcome& outcome);

// The tail that packs the list into archive (a full path): switches,
// blank, archive and the blank of its extension, then " " and one
// "{Area}.{ext}  " entry per host area (the enabled ones, or with packed
// those whose packed[area] is true), and ExtraArchivesPattern's when either extra
// archive is in the current directory. Never cut.
CommandTail CombinedTail(const BackupConfig& config, const ArchiverEntry& row,
                         std::string_view archive, const bool* packed = nullptr);
