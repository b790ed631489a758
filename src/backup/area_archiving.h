// area_archiving.h: one archive per backup area in the backup directory.
#pragma once

#include <string_view>

#include "backup/archiver_run.h"
#include "backup/backup_outcome.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/host_config.h"

// Make the backup directory when missing, then for each area 1..10 in order:
// an enabled area is marked busy, packed by the selected archiver into
// {Area}.{ext} in Config.BackupPath and marked done, or failed (and noted in
// outcome) when the archiver run did not succeed; any other area is marked
// skipped. The current directory is left as it was.
void ArchiveAreas(const BackupConfig& config, const HostConfig& hostCfg,
                  const ArchiverTable& archivers, BackupOutcome& outcome);

// True when area 1..10 is archived: a host area by its Config.AreaEnabled
// flag, an extra area by a non-empty path naming an existing directory.
bool AreaIsEnabled(const BackupConfig& config, int area);
// The tail that packs area 1..10: switches, blank, backup path, name stem,
// extension (its blank included), the area's directory and mask. Never cut.
CommandTail AreaTail(const BackupConfig& config, const HostConfig& hostCfg,
                     const ArchiverEntry& row, int area);
