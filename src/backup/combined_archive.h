// combined_archive.h: the area archives packed into {BaseName}.{ext}, and
// the area archives removed afterwards.
#pragma once

#include "backup/backup_outcome.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"

// Leaves the current directory at the backup directory.
void CombineArchives(BackupConfig config, ArchiverTable archivers, BackupOutcome& outcome);
void DeleteAreaArchives(BackupConfig config, ArchiverTable archivers);
