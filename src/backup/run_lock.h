// SPDX-License-Identifier: MIT
// run_lock.h: one run at a time per backup directory.
#pragma once

#include "config/backup_config.h"

// Lock LockFileName (backup_names.h) in the backup directory (made first when missing).
// When another run holds it, ends the process with a clear message and
// exit code 33 before anything is written. A backup directory that cannot
// be made or written is left for the backup steps to report. A lock file
// that is a symlink is refused with a message and exit code 1, before
// anything is written.
void AcquireRunLock(const BackupConfig& config);

constexpr int ExitRunLocked = 33;
constexpr int ExitLockRefused = 1;
