// SPDX-License-Identifier: MIT
// failure_report.cpp: a failed backup must not read as a good one, and its
// report must say why in words a sysop can act on, with the advice that
// fits: a program that is not there, a directory that is not there and an
// archiver's own complaint call for different things.
#include "report/failure_report.h"

#include <string>

#include "config/backup_area.h"
#include "backup/report_text.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/path_helpers.h"
#include "platform/text.h"

namespace {

void Line(std::string_view text) { RunLine(LineKind::Failure, text); }

// The kinds of advice, each given once however many slots call for it.
enum Advice {
  NoAdvice, InstallProgram, CheckPaths, RunPermission, DosProgram, ArchiverSays, RunAgain, BackupSpace,
  InstallReader, ReaderStopped, AdviceCount
};

// The start error is looked at first, since a signal or exit status means something only once the
// program ran. With Error at dos::Ok, a signal gives RunAgain, exit status 2 gives ArchiverSays,
// and exit status 0 gives BackupSpace, because the program itself then had no complaint to follow
// up.
Advice AdviceForRun(const ChildRun& run) {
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

// The slot's Cause settles the advice wherever it is specific enough. StartFailed and None leave
// the switch and are judged by the run's own error code instead. There is no default label, so a
// compiler that warns about unhandled enumerators can point out a cause added later.
Advice AdviceFor(const SlotReport& slot) {
  switch (slot.Cause) {
    case FailCause::DirectoryMissing:
    case FailCause::DamagedRecord: return CheckPaths;
    case FailCause::NoWorkDir: return BackupSpace;
    case FailCause::ProgramNotFound: return InstallProgram;
    case FailCause::ExitStatus: return ArchiverSays;
    case FailCause::Signal: return RunAgain;
    case FailCause::ArchiveMissing: return slot.Detail.empty() ? NoAdvice : BackupSpace;
    // The signal in slot.Run is taken here as the one that ended the read-back, so a killed test
    // is told apart from an archive that failed it.
    case FailCause::TestFailed: return slot.Run.Signal != 0 ? ReaderStopped : BackupSpace;
    case FailCause::CarryFailed: return BackupSpace;
    case FailCause::NoReader: return InstallReader;
    case FailCause::FilesMissing: return RunAgain;
    case FailCause::HeldBack: return NoAdvice;
    case FailCause::StartFailed:
    case FailCause::None: break;
  }
  return AdviceForRun(slot.Run);
}

// NoAdvice and AdviceCount reach the default and give an empty text. The closing loop starts after
// NoAdvice and stops before AdviceCount, so a new kind of advice needs its case here or it prints
// as a blank line.
const char* AdviceText(Advice a) {
  switch (a) {
    case InstallProgram: return "Install the archiver (zip, arj, jlha-utils) or set its Archiver Path (-C).";
    case CheckPaths: return "Check the directories named: extra paths in qmbackup -C, others in Config.Qm.";
    case RunPermission: return "Let the archiver run (chmod +x), or set Archiver Path (-C) to the bridges.";
    case DosProgram: return "Archiver Path names a DOS program: set it (qmbackup -C) to qmbackup's bridges.";
    case ArchiverSays: return "The archiver's own last line says why: put that right, then run again.";
    case RunAgain: return "Files changed or the archiver was stopped from outside: run the backup again.";
    case BackupSpace: return "Check the free space and permissions of the backup directory, then run again.";
    case InstallReader: return "Install 7-Zip (Debian package p7zip-full): archives are read back with it.";
    case ReaderStopped: return "7-Zip was stopped from outside (killed, or out of memory): run the backup again.";
    default: return "";
  }
}

// A failed slot's cause; on a terminal its archiver's last lines under it
// (headless they stand under the slot's summary line, just above).
void WriteSlot(std::string_view name, const SlotReport& slot, std::string_view program, bool advice[]) {
  Line("  " + std::string(name) + ": " + SlotCause(slot, program));
  // Only marked here and printed at the end of the report, so three slots with the same cause give
  // one line of advice. The array must have AdviceCount elements; NoAdvice marks element 0, which
  // is not printed.
  advice[AdviceFor(slot)] = true;
  if (!crt::OnTerminal()) return;
  for (const std::string& l : slot.Run.LastLines) Line("    | " + l);
}

// The name is appended straight to the directory, so BackupDir has to end in its own separator.
// The disk is asked at the time of the report, not the record of the run.
bool OlderCombinedExists(const BackupOutcome& outcome) {
  LString<255> path = MakeLString<255>(outcome.BackupDir);
  path.Append(outcome.CombinedName);
  return FileAt(path.View());  // a full path, however long the backup path
}

}  // namespace

void ReportFailedAreas(const BackupOutcome& outcome) {
  if (!outcome.AnyFailed()) return;
  // Indexed by Advice and all false at first; the area loop and the combined slot both mark it
  // before anything is printed from it.
  bool advice[AdviceCount] = {};
  Line("");
  Line("The backup is not complete:");
  // Slots 1 to AreaCount are the areas. The combined archive's slot is handled after them because
  // it has wording of its own.
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    if (slot.Result != SlotResult::Failed) continue;
    WriteSlot(Area(area).Label, slot, outcome.ArchiverProgram, advice);
    // A carried copy and a failed carry exclude each other here. When the cause is CarryFailed
    // itself, the second line is left out, as WriteSlot has already given the failed carry as the
    // slot's cause.
    if (slot.Carried) Line("    its copy of " + slot.CarriedDate + " is carried over into the new combined archive");
    else if (!slot.CarryTrouble.empty() && slot.Cause != FailCause::CarryFailed)
      Line("    its previous copy could not be carried over: " + slot.CarryTrouble);
    // This can add a second advice for one slot: an archiver that ended with an error and whose
    // old copy also could not be carried marks both ArchiverSays and BackupSpace. A refused carry
    // does not add it.
    if (!slot.CarryTrouble.empty() && !slot.CarryRefused) advice[BackupSpace] = true;
  }
  const SlotReport& combined = outcome.Slot[CombinedSlot];
  if (combined.Result == SlotResult::Failed) {
    const std::string name = cp437::NameToUtf8(outcome.CombinedName);
    // A held-back archive follows from the areas' failures listed above, so it gets a single line
    // and neither a cause nor advice.
    if (combined.Cause == FailCause::HeldBack) {
      Line("  " + name + ": not replaced by an incomplete backup; the older one is kept");
    } else {
      WriteSlot(name, combined, outcome.ArchiverProgram, advice);
      Line(OlderCombinedExists(outcome) ? "    no new one was made; the older one is kept"
                                 : "    no new one was made, and there is no older one");
    }
  }
  // WriteSlot writes the lines marked with | only on a terminal, so the explanation depends on the
  // same test.
  if (crt::OnTerminal()) Line("(Lines marked | are the last the archiver showed in the activity window.)");
  Line("What to do:");
  // The order of the Advice enumerators is the order of the lines printed, whichever slot asked
  // first.
  for (int a = NoAdvice + 1; a < AdviceCount; ++a)
    if (advice[a]) Line("  " + std::string(AdviceText(static_cast<Advice>(a))));
}
