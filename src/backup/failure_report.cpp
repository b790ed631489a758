// SPDX-License-Identifier: MIT
// failure_report.cpp: a failed backup must not read as a good one, and its
// report must say why in words a sysop can act on, with the advice that
// fits: a program that is not there, a directory that is not there and an
// archiver's own complaint call for different things.
#include "backup/failure_report.h"

#include <string>

#include "config/backup_area.h"
#include "backup/report_text.h"
#include "backup/run_summary.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/path_helpers.h"
#include "platform/text.h"

namespace {

// Turns the slot reports of a finished run into Failure lines: a cause for each failed slot, then
// the remedies. ReportFailedAreas goes through the area slots and then the combined slot;
// WriteSlot prints the clause built by SlotCause and marks the remedy AdviceFor picks in a flag
// array that ReportFailedAreas owns. The flags are read only after the last slot, so slots that
// share a remedy print it once. SlotCause and AdviceFor switch on the same FailCause, and a new
// cause needs a case in both.
void Line(std::string_view text) { RunLine(LineKind::Failure, text); }

// The kinds of advice, each given once however many slots call for it.
enum Advice {
  // The values index the advice array and their order is the order of printing. NoAdvice must stay
  // first, as the printing loop starts just after it, and AdviceCount last, as it sizes the array.
  NoAdvice, InstallProgram, CheckPaths, RunPermission, DosProgram, ArchiverSays, RunAgain, BackupSpace,
  InstallReader, ReaderStopped, AdviceCount
};

// Signal and ExitStatus count only when Error is Ok. For example, Ok with signal 0 and exit status
// 12 gives ArchiverSays, while Ok with signal 9 gives RunAgain whatever the status.
Advice AdviceForRun(const ChildRun& run) {
  switch (run.Error) {
    case dos::Ok:
      if (run.Signal != 0) return RunAgain;
      // A run that ended with status 0 in a slot that still failed leaves no complaint to read, so
      // the advice turns to the backup directory.
      return run.ExitStatus != 0 ? ArchiverSays : BackupSpace;
    case dos::FileNotFound: return InstallProgram;
    case dos::AccessDenied: return RunPermission;
    case dos::InvalidFormat: return DosProgram;
    default: return CheckPaths;
  }
}

Advice AdviceFor(const SlotReport& slot) {
  switch (slot.Cause) {
    case FailCause::DirectoryMissing:
    case FailCause::DamagedRecord: return CheckPaths;
    case FailCause::NoWorkDir: return BackupSpace;
    case FailCause::ProgramNotFound: return InstallProgram;
    case FailCause::ExitStatus: return ArchiverSays;
    case FailCause::Signal: return RunAgain;
    // An empty Detail is the case SlotCause words as nothing left to pack; it has no remedy of its
    // own.
    case FailCause::ArchiveMissing: return slot.Detail.empty() ? NoAdvice : BackupSpace;
    case FailCause::TestFailed: return slot.Run.Signal != 0 ? ReaderStopped : BackupSpace;
    case FailCause::CarryFailed: return BackupSpace;
    case FailCause::NoReader: return InstallReader;
    case FailCause::FilesMissing: return RunAgain;
    case FailCause::HeldBack: return NoAdvice;
    case FailCause::StartFailed:
    case FailCause::None: break;
  }
  // Only StartFailed and None come this far. DirectoryMissing must be settled above, because
  // AdviceForRun would take its FileNotFound for a missing program.
  return AdviceForRun(slot.Run);
}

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

// Here Run.Error tells what went wrong with the directory in Detail, not with a program, so
// FileNotFound and PathNotFound read alike.
std::string DirectoryCause(const SlotReport& slot) {
  switch (slot.Run.Error) {
    case dos::FileNotFound:
    case dos::PathNotFound: return "the directory " + slot.Detail + " does not exist";
    case dos::AccessDenied: return "the directory " + slot.Detail + " cannot be read (permission denied)";
    case dos::InvalidDrive: return "the drive of " + slot.Detail + " is not mapped";
    default: return "the directory " + slot.Detail + " cannot be searched (DOS error " + std::to_string(slot.Run.Error) + ")";
  }
}

// A failed slot's cause; on a terminal its archiver's last lines under it
// (headless they stand under the slot's summary line, just above).
void WriteSlot(std::string_view name, const SlotReport& slot, std::string_view program, bool advice[]) {
  Line("  " + std::string(name) + ": " + SlotCause(slot, program));
  // NoAdvice sets element 0, which the closing loop never reads. The array needs AdviceCount
  // elements.
  advice[AdviceFor(slot)] = true;
  if (!crt::OnTerminal()) return;
  for (const std::string& l : slot.Run.LastLines) Line("    | " + l);
}

// The name is appended with no separator, so BackupDir has to end in one. A file found here after
// a failed combine is the older archive, since a new one takes this name only once it has passed
// its checks.
bool OlderCombinedExists(const BackupOutcome& outcome) {
  LString<255> path = MakeLString<255>(outcome.BackupDir);
  path.Append(outcome.CombinedName);
  return FileAt(path.View());  // a full path, however long the backup path
}

}  // namespace

// The clause has no slot name and no full stop, because WriteSlot puts the label in front.
std::string SlotCause(const SlotReport& slot, std::string_view programName) {
  const std::string program(programName);
  switch (slot.Cause) {
    case FailCause::DirectoryMissing: return DirectoryCause(slot);
    case FailCause::DamagedRecord: return slot.Detail;  // says it all
    case FailCause::NoWorkDir: {
      const std::string why = slot.Run.Error == dos::AccessDenied ? "permission denied"
                              : slot.Run.Error == dos::DiskWriteError ? "the disk is full"
                                                                      : "DOS error " + std::to_string(slot.Run.Error);
      return "the backup directory " + slot.Detail + " cannot take the run's work directory (" + why + ")";
    }
    case FailCause::ProgramNotFound: {
      // The search's own words begin with the name: "PkZip.Exe, looked for as ...".
      std::string_view where = slot.Run.Detail;
      // In "PkZip.Exe, looked for as pkzip" the comma is at index 9, so 11 characters go and
      // "looked for as pkzip" is left. Without a comma the whole Detail is kept.
      if (const std::size_t comma = where.find(", "); comma != std::string_view::npos) where.remove_prefix(comma + 2);
      return "the archiver " + program + " was not found" + (where.empty() ? "" : ": " + std::string(where));
    }
    case FailCause::Signal:
      return "the archiver " + program + " was killed by signal " + std::to_string(slot.Run.Signal);
    case FailCause::ArchiveMissing:
      if (slot.Detail.empty()) return "not made: no area archive was left to pack";
      return "the archiver " + program + " ended well, but its archive " + slot.Detail + " is missing";
    case FailCause::NoReader: return "the archive could not be read back: " + slot.Detail;
    case FailCause::TestFailed:
      // A reader that was killed tested nothing: the archive may be good.
      if (slot.Run.Signal != 0)
        return "the reader 7z was killed by signal " + std::to_string(slot.Run.Signal) + " while it read back " +
               (slot.Detail.empty() ? "the archive" : slot.Detail);
      return "the archive failed its test" + (slot.Detail.empty() ? "" : ": " + slot.Detail);
    case FailCause::FilesMissing: return slot.Detail;  // says it all, names included
    case FailCause::CarryFailed:
      // Either part may be empty and then drops out together with its joining words, leaving no
      // dangling "from" or colon.
      return "the previous copy could not be carried over" + (slot.Detail.empty() ? "" : " from " + slot.Detail) +
             (slot.CarryTrouble.empty() ? "" : ": " + slot.CarryTrouble);
    case FailCause::HeldBack: return "kept as it was, not replaced by an incomplete backup";
    case FailCause::ExitStatus:
    case FailCause::StartFailed:
    case FailCause::None: break;
  }
  // ExitStatus, StartFailed and None are worded from the run itself.
  return RunCause(slot.Run, program);
}

void ReportFailedAreas(const BackupOutcome& outcome) {
  if (!outcome.AnyFailed()) return;
  bool advice[AdviceCount] = {};
  Line("");
  Line("The backup is not complete:");
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    if (slot.Result != SlotResult::Failed) continue;
    WriteSlot(Area(area).Label, slot, outcome.ArchiverProgram, advice);
    // A copy that was carried over takes precedence over any trouble noted. CarryFailed is
    // excepted below because SlotCause has already put CarryTrouble into its clause.
    if (slot.Carried) Line("    its copy of " + slot.CarriedDate + " is carried over into the new combined archive");
    else if (!slot.CarryTrouble.empty() && slot.Cause != FailCause::CarryFailed)
      Line("    its previous copy could not be carried over: " + slot.CarryTrouble);
    // Stands outside the branches above, so trouble with a carried copy adds this remedy whatever
    // the slot's own cause asked for.
    if (!slot.CarryTrouble.empty()) advice[BackupSpace] = true;
  }
  const SlotReport& combined = outcome.Slot[CombinedSlot];
  if (combined.Result == SlotResult::Failed) {
    // Converted for display only; OlderCombinedExists looks the file up under the unconverted
    // name.
    const std::string name = cp437::NameToUtf8(outcome.CombinedName);
    // A held-back archive bypasses WriteSlot, so it gets neither last lines nor a remedy; the
    // failed areas listed above bring their own.
    if (combined.Cause == FailCause::HeldBack) {
      Line("  " + name + ": not replaced by an incomplete backup; the older one is kept");
    } else {
      WriteSlot(name, combined, outcome.ArchiverProgram, advice);
      Line(OlderCombinedExists(outcome) ? "    no new one was made; the older one is kept"
                                 : "    no new one was made, and there is no older one");
    }
  }
  // Same condition as in WriteSlot, which prints the | lines only on a terminal.
  if (crt::OnTerminal()) Line("(Lines marked | are the last the archiver showed in the activity window.)");
  Line("What to do:");
  for (int a = NoAdvice + 1; a < AdviceCount; ++a)
    if (advice[a]) Line("  " + std::string(AdviceText(static_cast<Advice>(a))));
}
