// area_archiving.h: one archive per backup area in the backup directory.
#pragma once

#include <string_view>

#include "backup/backup_outcome.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/host_config.h"

void ArchiveAreas(const BackupConfig& config, const HostConfig& hostCfg,
                  const ArchiverTable& archivers, BackupOutcome& outcome);
// Create every missing level of path; the current drive and directory are
// left as they were.
void MakeBackupPath(std::string_view path);
