// backup_outcome.h: what the backup steps found out about their own work.
// An archiver that was not found, could not start, exited non-zero or was
// killed marks its slot failed here; the run then ends with exit code 10.
#pragma once

#include "backup/archiver_run.h"

struct BackupOutcome {
  bool SlotFailed[12] = {};   // slots 1..11; [0] unused
  ChildRun SlotRun[12] = {};  // how each failed slot's archiver run ended
  bool CombinedHeldBack = false;  // no combined run: an area failed, the older archive kept

  void Fail(int slot, const ChildRun& run) {
    SlotFailed[slot] = true;
    SlotRun[slot] = run;
  }

  bool AnyFailed() const {
    for (int s = 1; s <= 11; ++s)
      if (SlotFailed[s]) return true;
    return false;
  }
};

constexpr int ExitBackupFailed = 10;
