// failure_report.cpp: a failed backup must not read as a good one, and its
// report must say why in words a sysop can act on, with the advice that
// fits: a program that is not there, a directory that is not there and an
// archiver's own complaint call for different things.
#include "backup/failure_report.h"

#include <string>

#include "backup/backup_area.h"
#include "backup/report_text.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/dos_error.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "runtime/globals.h"

namespace {

void Line(std::string_view text) { RunLine(LineKind::Failure, text); }

std::string ProgramName() {
  return std::string(TrimRight(ArchiverRow(Archivers, Config.ArchiverIndex).Program.View()));
}

std::string CombinedName() {
  return std::string(BaseName.View()) + "." +
         std::string(TrimRight(ArchiverRow(Archivers, Config.ArchiverIndex).Extension.View()));
}

// The kinds of advice, each given once however many slots call for it.
enum Advice { InstallProgram, CheckPaths, RunPermission, DosProgram, ArchiverSays, RunAgain, BackupSpace, AdviceCount };

Advice AdviceFor(const ChildRun& run) {
  switch (run.Error) {
    case dos::Ok:
      if (run.Signal != 0) return RunAgain;
      return run.ExitStatus != 0 ? ArchiverSays : BackupSpace;
    case dos::FileNotFound: return InstallProgram;
    case dos::AccessDenied: return RunPermission;
    case dos::InvalidFormat: return DosProgram;
    default: return CheckPaths;
  }
}

const char* AdviceText(Advice a) {
  switch (a) {
    case InstallProgram:
      return "Install the archiver (zip, arj, jlha-utils) or set its Archiver Path (-C).";
    case CheckPaths:
      return "Check the directories named: extra paths in qmbackup -C, others in Config.Qm.";
    case RunPermission:
      return "Let the archiver run (chmod +x), or set Archiver Path (-C) to the bridges.";
    case DosProgram:
      return "Archiver Path names a DOS program: set it (qmbackup -C) to qmbackup's bridges.";
    case ArchiverSays:
      return "The archiver's own last line says why: put that right, then run again.";
    case RunAgain:
      return "The archiver was stopped from outside (memory, time limit, kill): run again.";
    case BackupSpace:
      return "Check the free space and permissions of the backup directory, then run again.";
    default: return "";
  }
}

// A failed run's cause, and where there was an archiver run, its last
// lines: all of them on a terminal, the last one headless.
void WriteSlot(std::string_view name, const ChildRun& run, bool advice[]) {
  std::string cause = RunCause(run, ProgramName());
  Line("  " + std::string(name) + ": " + cause);
  if (!run.Detail.empty()) Line("    " + run.Detail);
  advice[AdviceFor(run)] = true;
  if (run.LastLines.empty()) return;
  if (crt::OnTerminal()) {
    for (const std::string& l : run.LastLines) Line("    | " + l);
  } else {
    Line("    its last line: " + run.LastLines.back());
  }
}

// A cause found around the archiver run (the directory, the read-back,
// the carry-over): its words and detail; false for an archiver run's own.
bool WriteFoundCause(std::string_view name, const SlotReport& slot, bool advice[]) {
  const char* text = nullptr;
  switch (slot.Cause) {
    case FailCause::DirectoryMissing: text = "the directory is missing or cannot be searched"; break;
    case FailCause::NotRemovable: text = "a directory or undeletable entry has the area archive's name"; break;
    case FailCause::NoReader: text = "the archive could not be read back"; break;
    case FailCause::TestFailed: text = "the archive failed its test"; break;
    case FailCause::FilesMissing:
    case FailCause::ArjTooLarge: text = ""; break;
    case FailCause::CarryFailed: text = "its earlier copy could not be carried over"; break;
    default: return false;
  }
  std::string line = "  " + std::string(name) + ": " + text;
  if (!slot.Detail.empty()) line += (*text ? ": " : "") + slot.Detail;
  Line(line);
  advice[slot.Cause == FailCause::DirectoryMissing ? CheckPaths : RunAgain] = true;
  return true;
}

bool OlderCombinedExists() {
  LString<255> path{};
  path.Assign(Config.BackupPath.View());
  path.Append(CombinedName());
  return FileExists(path.View());
}

}  // namespace

void ReportFailedAreas(const BackupOutcome& outcome) {
  if (!outcome.AnyFailed()) return;
  bool advice[AdviceCount] = {};
  Line("");
  Line("The backup is not complete:");
  for (int area = 1; area <= AreaCount; ++area) {
    if (!outcome.SlotFailed[area]) continue;
    if (!WriteFoundCause(Area(area).Label, outcome.Slot[area], advice))
      WriteSlot(Area(area).Label, outcome.SlotRun[area], advice);
    if (outcome.Slot[area].Carried)
      Line("    its copy of " + outcome.Slot[area].CarriedDate + " is carried over into the new combined archive");
  }
  if (outcome.SlotFailed[CombinedSlot]) {
    const std::string name = CombinedName();
    if (outcome.CombinedHeldBack) {
      Line("  " + name + ": not replaced by an incomplete backup; the older one is kept");
    } else {
      if (!WriteFoundCause(name, outcome.Slot[CombinedSlot], advice))
        WriteSlot(name, outcome.SlotRun[CombinedSlot], advice);
      Line(OlderCombinedExists() ? "    no new one was made; the older one is kept"
                                 : "    no new one was made, and there is no older one");
    }
  }
  if (crt::OnTerminal()) Line("(Lines marked | are the last the archiver showed in the activity window.)");
  Line("What to do:");
  for (int a = 0; a < AdviceCount; ++a)
    if (advice[a]) Line("  " + std::string(AdviceText(static_cast<Advice>(a))));
}
