// SPDX-License-Identifier: MIT
// run_lock.cpp: the lock that keeps two runs (two cron jobs, or a cron job
// and a sysop at the console) from writing the same archives at once.
#include "backup/run_lock.h"

#include <string>
#include <string_view>

#include "backup/backup_dir.h"
#include "config/backup_names.h"
#include "console/crt.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/file_lock.h"
#include "platform/path_helpers.h"
#include "runtime/run_error.h"

namespace {

// A lock file that is a symlink was planted: following it would create or
// lock a file of someone else's choosing. Nothing has been written yet.
[[noreturn]] void RefuseLinkedLock(std::string_view lock) {
  crt::WriteLn();
  crt::TextColor(11);
  crt::Write("        The run lock ");
  crt::Write(HostPathText(lock));
  crt::WriteLn(" is a symbolic link; it is never followed.");
  crt::WriteLn();
  crt::TextColor(15);
  crt::WriteLn("        Check who put it there, remove the link, and run QMBackup again.");
  crt::WriteLn();
  Halt(ExitLockRefused);
}

}  // namespace

void AcquireRunLock(const BackupConfig& config) {
  if (!DirExists(config.BackupPath.View())) MakeBackupPath(config.BackupPath.View());
  LString<255> lock;
  lock.Assign(config.BackupPath.View());
  lock.Append(LockFileName);
  if (dos::IsLink(lock.View())) RefuseLinkedLock(lock.View());
  if (dos::LockFileForRun(lock.View()) != dos::LockViolation) return;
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
