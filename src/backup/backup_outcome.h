// backup_outcome.h: what the backup steps found out about their own work.
// An archiver that was not found, could not start, exited non-zero or was
// killed marks its slot failed here; the run then ends with exit code 10.
#pragma once

struct BackupOutcome {
  bool SlotFailed[12] = {};   // slots 1..11; [0] unused

  bool AnyFailed() const {
    for (int s = 1; s <= 11; ++s)
      if (SlotFailed[s]) return true;
    return false;
  }
};

constexpr int ExitBackupFailed = 10;
