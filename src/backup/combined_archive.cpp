// combined_archive.cpp: the second half of a backup, and the clean-up.
//
// The previous combined archive is never destroyed before a new one exists:
// the archiver writes a temporary file in the backup directory, which is
// renamed over {BaseName}.{ext} only after a successful run. While that file
// exists an exit procedure is in the chain, so a run-time error stop, Ctrl-C
// or SIGTERM removes it too. The file's name is the one piece of state the
// exit procedure needs, and so lives at file scope.
#include "backup/combined_archive.h"

#include "backup/archive_names.h"
#include "backup/backup_area.h"
#include "backup/run_screen.h"
#include "console/multitasker.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"
#include "platform/process_exit.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

LString<255> PendingTemp;          // full DOS path of the temporary archive
dos::ExitProcFn PreviousExitProc;  // the chain below ours while installed
bool ExitProcInstalled;

void RemovePendingTemp() {
  if (PendingTemp.Empty()) return;
  if (FileExists(PendingTemp.View())) dos::EraseFile(PendingTemp.View());
  PendingTemp.Clear();
}

void TempExitProc() {
  RemovePendingTemp();
  ExitProcInstalled = false;
  dos::SetExitProc(PreviousExitProc);
}

void GuardTemp(std::string_view fullPath) {
  PendingTemp.Assign(fullPath);
  if (ExitProcInstalled) return;
  PreviousExitProc = dos::GetExitProc();
  dos::SetExitProc(TempExitProc);
  ExitProcInstalled = true;
}

// The temporary file is gone (renamed or removed): leave the chain when
// nothing was installed above us; otherwise our procedure stays, harmless.
void ReleaseTemp() {
  RemovePendingTemp();
  if (ExitProcInstalled && dos::GetExitProc() == TempExitProc) {
    dos::SetExitProc(PreviousExitProc);
    ExitProcInstalled = false;
  }
}

}  // namespace

CommandTail CombinedTail(const BackupConfig& config, const ArchiverEntry& row,
                         std::string_view archive) {
  const std::string_view ext = row.Extension.View();
  CommandTail tail{};
  tail.Text.Assign(row.Switches.View());
  tail.Text.Append(' ');
  tail.Text.Append(archive);
  tail.AddSwitches(row.Switches.View());
  tail.AddArg(ArgOf(archive));

  tail.Text.Append(' ');
  LString<16> name{};
  for (int area = 1; area <= HostAreaCount; ++area) {
    if (!config.AreaEnabled[area - 1]) continue;
    name.Assign(Area(area).Stem);
    name.Append(ext);
    tail.Text.Append(name.View());
    tail.Text.Append(' ');
    tail.AddArg(ArgOf(name.View()));
  }
  LString<16> extra1{}, extra2{};
  extra1.Assign("Extra1.");
  extra1.Append(ext);
  extra2.Assign("Extra2.");
  extra2.Append(ext);
  if (FileExists(extra1.View()) || FileExists(extra2.View())) {
    name.Assign("Extra?.");
    name.Append(ext);
    tail.Text.Append(name.View());
    tail.Text.Append(' ');
    tail.AddArg(ArgOf(name.View()));
  }
  return tail;
}

void CombineArchives(BackupConfig config, ArchiverTable archivers, BackupOutcome& outcome) {
  const ArchiverEntry& row = ArchiverRow(archivers, config.ArchiverIndex);
  LString<12> program = row.Program;
  const std::string_view ext = row.Extension.View();
  MarkArea(CombinedSlot, SlotState::Busy);
  CheckIoAt(ChangeToDir(config.BackupPath.View()), config.BackupPath.View());

  LString<16> target{};
  target.Assign(BaseName.View());
  target.Append('.');
  target.Append(ext);
  // The old archive stays until the new one exists; one that could not be
  // replaced still stops the run here, before any work is done.
  if (FileExists(target.View())) {
    std::uint8_t attr = 0;
    CheckIoAt(dos::GetFileAttr(target.View(), attr), target.View());
    if (attr & dos::ReadOnly) RunErrorAt(dos::AccessDenied, target.View());
  }
  ReleaseTimeslice();

  LString<16> tempName{};
  tempName.Assign(TempArchiveStem);
  tempName.Append(ext);
  LString<255> tempFull = InCurrentDir(ArgOf(tempName.View()));
  GuardTemp(tempFull.View());
  // A leftover of a run that was killed outright would be updated, not made
  // anew; a planted symlink (dangling too) would make the archiver write
  // through it. Only the name goes, never a link's target.
  if (FileExists(tempFull.View()) || dos::IsLink(tempFull.View()))
    CheckIoAt(dos::EraseFile(tempFull.View()), tempFull.View());

  // The archive is named with the backup path, as the area archives were;
  // a relative backup path is already current, so the full path serves.
  LString<255> archive{};
  if (IsAbsolute(config.BackupPath.View())) {
    archive.Assign(config.BackupPath.View());
    archive.Append(tempName.View());
  } else {
    archive = InCurrentDir(tempName.View());
  }
  CommandTail tail = CombinedTail(config, row, archive.View());
  // With every area off and no extra archive there is nothing to pack: no
  // archiver run, no new archive, and nothing failed.
  CommandTail head{};
  head.AddSwitches(row.Switches.View());
  if (tail.Count == head.Count + 1) {
    ReleaseTemp();
    MarkArea(CombinedSlot, SlotState::Skipped);
    ReleaseTimeslice();
    return;
  }
  // An incomplete backup never replaces a whole one: after a failed area an
  // existing {BaseName}.{ext} is kept and no new archive is made.
  const bool keepPrevious = outcome.AnyFailed() && FileExists(target.View());
  ChildRun run{};
  if (!keepPrevious) run = RunArchiver(program.View(), tail);
  const bool ran = !keepPrevious && run.Succeeded();

  if (ran && FileExists(tempName.View()) &&
      dos::ReplaceFile(ArgOf(tempName.View()), ArgOf(target.View())) == 0) {
    ReleaseTemp();
    MarkArea(CombinedSlot, SlotState::Done);
  } else {
    ReleaseTemp();
    outcome.Fail(CombinedSlot, run);
    outcome.CombinedHeldBack = keepPrevious;
    MarkArea(CombinedSlot, SlotState::Failed);
  }
  ReleaseTimeslice();
}

void DeleteAreaArchives(BackupConfig config, ArchiverTable archivers) {
  const std::string_view ext = ArchiverRow(archivers, config.ArchiverIndex).Extension.View();
  LString<12> name{};
  for (const AreaInfo& a : Areas) {
    name.Assign(a.Stem);
    name.Append(ext);
    if (FileExists(name.View())) CheckIoAt(dos::EraseFile(name.View()), name.View());
  }
  ReleaseTimeslice();
}
