// run_lock.h: one run at a time per backup directory.
#pragma once

#include "config/backup_config.h"

// Lock "QmBackup.Lck" in the backup directory (made first when missing).
// When another run holds it, ends the process with a clear message and
// exit code 33 before anything is written. A backup directory that cannot
// be made or written is left for the backup steps to report.
void AcquireRunLock(const BackupConfig& config);

constexpr int ExitRunLocked = 33;
