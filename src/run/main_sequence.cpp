// SPDX-License-Identifier: MIT
// main_sequence.cpp: the spine of every run.
//
// One thread of control, one fixed order. No step returns a status: each
// either finishes or ends the process itself (missing configuration, the
// options -C and -M, a run-time error stop). The one thing the run carries
// from step to step besides the global records is the outcome of the
// archiver runs, so that a failed backup is never reported as a good one.
#include "run/main_sequence.h"

#include "backup/area_archiving.h"
#include "backup/backup_outcome.h"
#include "backup/child_runner.h"
#include "backup/combined_archive.h"
#include "backup/reuse_state.h"
#include "backup/run_lock.h"
#include "backup/slot_lines.h"
#include "backup/work_dir.h"
#include "backup/run_screen.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "config/config_editor.h"
#include "config/host_config.h"
#include "config/settings.h"
#include "console/console_startup.h"
#include "console/crt.h"
#include "console/multitasker.h"
#include "console/palette_fade.h"
#include "console/run_output.h"
#include "console/title_screen.h"
#include "maint/purge.h"
#include "maint/sysop_log.h"
#include "offsite/offsite_copy.h"
#include "report/failure_report.h"
#include "report/left_out_report.h"
#include "report/run_summary.h"
#include "platform/dos_fs.h"
#include "platform/dos_params.h"
#include "platform/path_helpers.h"
#include "platform/terminal.h"
#include "run/banner.h"
#include "run/command_line.h"
#include "run/offsite_run.h"
#include "run/run_result.h"
#include "run/purge_only.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

constexpr unsigned FadeStepMs = 15;

// A -B name that would make the combined archive collide with an area
// archive, pack itself, or name another path is refused before anything is
// touched.
void CheckOverrideName() {
  if (OverrideName.Empty()) return;
  const char* problem = OverrideNameProblem(OverrideName.View());
  if (!problem) return;
  crt::WriteLn();
  crt::TextColor(11);
  crt::Write("        Archive name \"");
  crt::Write(OverrideName.View());
  crt::Write("\" given with -B cannot be used: ");
  crt::WriteLn(problem);
  crt::WriteLn();
  crt::TextColor(15);
  crt::WriteLn("        Give -B a plain name of up to 8 letters or digits.");
  crt::WriteLn();
  Halt(1);
}

void TitleStep(bool fades) {
  if (fades) {
    ReleaseTimeslice();
    FadeOut(FadeStepMs);
    ShowTitleScreen();
    ReleaseTimeslice();
    FadeIn(FadeStepMs);
    ReleaseTimeslice();
  } else {
    ShowTitleScreen();
    ReleaseTimeslice();
  }
}

void ClosingBanner(bool fades) {
  if (fades) {
    ReleaseTimeslice();
    FadeOut(FadeStepMs);
    crt::ClrScr();
    ShowBanner();
    ReleaseTimeslice();
    FadeIn(FadeStepMs);
    ReleaseTimeslice();
  } else {
    crt::ClrScr();
    ShowBanner();
    ReleaseTimeslice();
  }
}

// The options' values become the run's overrides; their warnings are
// shown; -C and -M replace the backup run from here.
void ApplyCommandLine(const CommandLine& line) {
  OverrideArchiver = line.Archiver;
  if (line.NameGiven) OverrideName.Assign(line.Name.View());
  SetVerboseOutput(line.Verbose);
  for (const std::string& warning : line.Warnings) RunLine(LineKind::Warning, warning);
  if (line.Action == RunAction::Editor) ConfigEditor();
  if (line.Action == RunAction::PurgeOnly) PurgeOnlyRun();
}

// The end of a backup run's report: the files left out, the failed slots;
// the exit code they call for, else code.
int ReportOutcome(const BackupOutcome& outcome, int code) {
  ReportLeftOutFiles(outcome);
  if (outcome.AnyFailed()) {
    ReportFailedAreas(outcome);
    return ExitBackupFailed;
  }
  return outcome.OmittedCount() != 0 && code == 0 ? ExitFilesLeftOut : code;
}

// What the run may reuse: nothing with --full or full_every = 1; an area's
// copy only under the same subdirectory settings.
AreaReuse ReuseAsked(const Settings& settings, bool full) {
  AreaReuse reuse;
  reuse.Full = full || settings.FullEvery <= 1;
  reuse.FullEvery = settings.FullEvery;
  for (int area = 1; area <= AreaCount; ++area)
    reuse.Settings[area] = std::string("subdirectories ") + (AreaInSet(settings.Subdirectories, area) ? "on" : "-") +
                           " " + (AreaInSet(settings.NoSubdirectories, area) ? "off" : "-");
  return reuse;
}

const BackupOutcome* StopOutcome = nullptr;
std::uint64_t StopStartMs = 0;

int ReportOnStop(int code) {
  if (!StopOutcome->AnyFailed() && StopOutcome->OmittedCount() == 0) return code;  // the stop says it all
  WriteClosingLine(*StopOutcome, term::NowMs() - StopStartMs);
  return ReportOutcome(*StopOutcome, code);
}

}  // namespace

void RunMainSequence(const CommandLine& line) {
  const std::uint64_t startMs = term::NowMs();
  ProgramHome.Assign(ProgramDir().View());
  OverrideName.Clear();
  InitArchiverTable(Archivers);
  ShowBanner();
  DetectMultitasker();
  WriteMultitaskerNotice();
  crt::Flush();  // the banner is not part of a refusal that may follow
  ApplyCommandLine(line);
  LoadConfig(ConfigFileName);
  // Refused here, before the lock or any archive: a mistyped key must not
  // let a night pass without the off-site copy it was meant to ask for.
  const Settings settings = LoadSettings();
  SetMetricsFile(settings.MetricsFile);
  LoadHostConfig();
  if (OverrideArchiver != 0)
    Config.ArchiverIndex = OverrideArchiver;
  CheckArchiverIndex();
  CheckOverrideName();
  dos::MakeNewFilesPrivate();  // archives hold the user records
  AcquireRunLock(Config);

  SetInterruptedWhat("Backup");
  BackupOutcome outcome;
  RunResult().Backup = &outcome;
  TitleStep(Config.ScreenFades != 0);
  PrepareRunScreen();
  AreaReuse reuse = ReuseAsked(settings, line.Full);
  ArchiveAreas(Config, HostCfg, Archivers, BaseName.View(), HostChildRunner(), outcome, &reuse,
               SubdirChoice{settings.Subdirectories, settings.NoSubdirectories});
  RunResult().BackupDir = HostPathText(outcome.BackupDir);
  CombineArchives(Config, Archivers, BaseName.View(), HostChildRunner(), outcome);
  // What the next run may reuse, once this one's archive is in place.
  if (outcome.Slot[CombinedSlot].Result == SlotResult::Done && !outcome.AnyFailed() &&
      SaveReuseState(outcome.WorkDir, outcome.BackupDir, outcome.CombinedName, outcome.CombinedStamp, reuse.Next) != 0)
    RunLine(LineKind::Warning, "The state file " + HostPathText(outcome.BackupDir + std::string(StateFileName)) +
                                   " could not be written: the next run packs every area afresh.");
  // From here a run-time error stop (Sysop.Log unreachable) still gives
  // the run's own report, and hides no failed area behind its number.
  StopOutcome = &outcome;
  StopStartMs = startMs;
  SetStopReport(ReportOnStop);
  // The new combined archive is on the disk: the area archives may go.
  RemoveWorkDir();
  WriteCombinedLine(outcome);
  // Only a clean run may purge: after a failed one the older archives may
  // be all that is left of some area, or of a file this one left out.
  const bool leftOut = outcome.OmittedCount() != 0;
  if (Config.DaysToKeep != 0 && !outcome.AnyFailed() && !leftOut)
    PurgeOldBackups(Config);
  else if (Config.DaysToKeep != 0 && outcome.AnyFailed())
    RunLine(LineKind::Warning, "Old backups were not purged: this run failed, and they are kept until a run succeeds.");
  else if (Config.DaysToKeep != 0)
    RunLine(LineKind::Warning, "Old backups were not purged: files were left out of this one, and they are kept "
                               "until a run stores every file.");
  WriteSysopLog(HostCfg, outcome.AnyFailed());
  crt::Window(1, 1, 80, 25);
  ClosingBanner(Config.ScreenFades != 0);
  ChangeToDir(ProgramHome.View());
  CursorNormal();
  SetStopReport(nullptr);
  WriteClosingLine(outcome, term::NowMs() - startMs);
  // The copy off the machine, once the backup here is made and verified
  // (also with files left out: it is still the best copy there is); the
  // remote is purged only after a clean run, as the set here is.
  const OffsiteOutcome offsite =
      OffsiteAfterBackup(settings.Offsite, Config, outcome, !outcome.AnyFailed() && !leftOut);
  RunResult().Offsite = offsite;
  if (offsite.State == OffsiteState::Done) RunLine(LineKind::Info, OffsiteClosingLine(offsite));
  Halt(ReportOutcome(outcome, offsite.State == OffsiteState::Failed ? ExitOffsiteFailed : 0));
}
