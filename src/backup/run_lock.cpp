// run_lock.cpp: the lock that keeps two runs (two cron jobs, or a cron job
// and a sysop at the console) from writing the same archives at once.
#include "backup/run_lock.h"

#include "backup/backup_dir.h"
#include "console/crt.h"
#include "platform/file_lock.h"
#include "platform/path_helpers.h"
#include "runtime/run_error.h"

void AcquireRunLock(const BackupConfig& config) {
  if (!DirExists(config.BackupPath.View())) MakeBackupPath(config.BackupPath.View());
  LString<255> lock;
  lock.Assign(config.BackupPath.View());
  lock.Append("QmBackup.Lck");
  if (dos::LockFileForRun(lock.View()) != 33) return;
  crt::WriteLn();
  crt::TextColor(11);
  crt::Write("        Another QMBackup run is using ");
  crt::WriteLn(config.BackupPath.View());
  crt::WriteLn();
  crt::TextColor(15);
  crt::WriteLn("        Try again when it has finished.");
  crt::WriteLn();
  Halt(ExitRunLocked);
}
