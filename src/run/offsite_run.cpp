// SPDX-License-Identifier: MIT
// offsite_run.cpp: where the off-site step stands in a run, and --offsite.
//
// The step runs only after the archive it copies has been made and read
// back here, and whatever happens there it never changes the local set: a
// failed copy is a failed copy, reported with rclone's own lines, and the
// backup here stays what it is.
#include "run/offsite_run.h"

#include "backup/child_runner.h"
#include "backup/newest_archive.h"
#include "backup/run_lock.h"
#include "config/archiver_table.h"
#include "config/backup_names.h"
#include "config/settings.h"
#include "config/backup_config.h"
#include "console/run_output.h"
#include "maint/purge.h"
#include "offsite/offsite_copy.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"
#include "run/run_result.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

constexpr int ExitRefused = 1;

OffsiteOutcome NotRun(const std::string& remote, std::string why) {
  OffsiteOutcome o;
  o.State = OffsiteState::NotRun;
  o.Remote = remote;
  o.Reason = std::move(why);
  RunLine(LineKind::Warning, OffsiteClosingLine(o));
  return o;
}

ArchiveExt ExtensionOf(const BackupConfig& config) { return ArchiveExt(ArchiverRow(Archivers, config.ArchiverIndex)); }

// The job of copying name (in the backup directory backupDir, size bytes).
OffsiteJob JobOf(const std::string& remote, const BackupConfig& config, std::string_view backupDir,
                 std::string_view name, std::uint64_t size, bool purge) {
  OffsiteJob job;
  job.Remote = remote;
  job.Name = std::string(name);
  job.Extension = ExtensionOf(config);
  job.Size = size;
  LString<255> path = MakeLString<255>(backupDir);
  path.Append(name);
  if (dos::ToHostPath(path.View(), job.LocalFile) != dos::Ok) job.LocalFile.clear();
  job.Purge = purge && config.DaysToKeep != 0;
  ReadClockDate();
  job.Cutoff = PurgeCutoff(DateTimeRec{Clock.Year, Clock.Month, Clock.Day, 0, 0, 0}, config.DaysToKeep);
  return job;
}

}  // namespace

OffsiteOutcome OffsiteAfterBackup(const std::string& remote, const BackupConfig& config,
                                  const BackupOutcome& outcome, bool purge) {
  if (remote.empty()) return {};
  if (outcome.AnyFailed())
    return NotRun(remote, "this run failed, and the copy at " + remote + " is left as it was");
  const SlotReport& combined = outcome.Slot[CombinedSlot];
  if (combined.Result != SlotResult::Done) return NotRun(remote, "this run made no combined archive");
  return CopyOffsite(HostChildRunner(),
                     JobOf(remote, config, outcome.BackupDir, outcome.CombinedName, combined.ArchiveSize, purge));
}

void OffsiteRun(const CommandLine& line) {
  InitArchiverTable(Archivers);
  LoadConfig(ConfigFileName);
  const Settings settings = LoadSettings();
  SetMetricsFile(settings.MetricsFile);
  const std::string& remote = settings.Offsite;
  if (remote.empty()) {
    RunLine(LineKind::Failure,
            "No off-site place is set: set offsite = remote:path in qmbackup.conf (or QMB_OFFSITE).");
    Halt(ExitRefused);
  }
  if (line.Archiver != 0) Config.ArchiverIndex = line.Archiver;
  CheckArchiverIndex();
  AcquireRunLock(Config);  // never beside a run that is replacing the archive
  const LString<255> backupDir = InCurrentDir(Config.BackupPath.View());
  RunResult().BackupDir = HostPathText(backupDir.View());
  const ArchiveExt ext = ExtensionOf(Config);
  const std::string baseName = line.NameGiven ? std::string(line.Name.View()) : std::string();
  const LString<255> newest = NewestArchiveOf(backupDir.View(), CombinedArchiveNames(backupDir.View(), ext, baseName));
  dos::SearchRec found;
  if (newest.Empty() || dos::FindFirst(newest.View(), dos::Archive, found) != dos::Ok) {
    RunLine(LineKind::Failure, "There is no combined archive to copy in " + HostPathText(backupDir.View()) + ".");
    Halt(ExitRefused);
  }
  const OffsiteOutcome& o = RunResult().Offsite =
      CopyOffsite(HostChildRunner(), JobOf(remote, Config, backupDir.View(), found.Name.View(), found.Size, true));
  if (o.State != OffsiteState::Done) Halt(ExitOffsiteFailed);
  RunLine(LineKind::Info, OffsiteClosingLine(o));
  Halt(0);
}
