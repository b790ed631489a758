// SPDX-License-Identifier: MIT
// purge_only.cpp: the run of -M.
#include "run/purge_only.h"

#include "backup/run_lock.h"
#include "config/backup_config.h"
#include "console/crt.h"
#include "maint/purge.h"
#include "runtime/run_error.h"

namespace {
constexpr int ExitNoPurgeAge = 2;
}  // namespace

void PurgeOnlyRun() {
  LoadConfig(ConfigFileName);
  if (Config.DaysToKeep != 0) {
    AcquireRunLock(Config);  // never purge beside a running backup
    PurgeOldBackups(Config);
    Halt(0);
  }
  crt::TextColor(3);
  crt::WriteLn();
  crt::WriteLn("    Maintenance was not performed because no purge value has been set in");
  crt::WriteLn("    QMBackup's configuration. Run QMBackup -C to set a value for purging.");
  Halt(ExitNoPurgeAge);
}
