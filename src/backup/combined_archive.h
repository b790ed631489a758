// combined_archive.h: the area archives packed into {BaseName}.{ext}, and
// the area archives removed afterwards.
#pragma once

#include "backup/archiver_run.h"
#include "backup/backup_outcome.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"

// Pack the enabled host areas' archives and any Extra1/Extra2 archive into
// a new combined archive, made under TempArchiveStem + {ext} in the backup
// directory and renamed over {BaseName}.{ext} only when the archiver run
// succeeded and the file is there; otherwise the previous archive stays as
// it was, slot 11 is marked failed and noted in outcome, and the temporary
// file is removed (also when the process ends meanwhile). A read-only
// {BaseName}.{ext} ends the run with run-time error 5 before anything runs.
// After a failed area (noted in outcome) an existing {BaseName}.{ext} is
// kept as it is: no archiver runs and slot 11 is marked failed.
// Leaves the current directory at the backup directory.
void CombineArchives(BackupConfig config, ArchiverTable archivers, BackupOutcome& outcome);
// Delete every area archive present in the current (backup) directory.
void DeleteAreaArchives(BackupConfig config, ArchiverTable archivers);

// The temporary name's stem. Its inner dot keeps it out of reach of every
// base name (which holds no dot), area stem and dated-archive pattern,
// while its extension stays the archiver's own.
constexpr const char* TempArchiveStem = "Qmb.New.";

// The tail that packs the list into archive (a full path with its
// extension's blank): switches, blank, archive, then " " and one
// "{Area}.{ext} " entry per enabled host area, and "Extra?.{ext} " when
// either extra archive is in the current directory. Never cut.
CommandTail CombinedTail(const BackupConfig& config, const ArchiverEntry& row,
                         std::string_view archive);
