// SPDX-License-Identifier: MIT
// combined_archive.cpp: the second half of a backup, and the clean-up.
//
// The previous combined archive is never destroyed before a new one exists:
// the archiver writes a temporary file in the backup directory, which is
// renamed over {BaseName}.{ext} only after a successful run. While that file
// exists an exit procedure is in the chain, so a run-time error stop, Ctrl-C
// or SIGTERM removes it too. The file's name is the one piece of state the
// exit procedure needs, and so lives at file scope.
#include "backup/combined_archive.h"

#include <ctime>

#include "backup/archive_check.h"
#include "backup/area_scan.h"
#include "backup/archive_reader.h"
#include "config/backup_area.h"
#include "config/backup_names.h"
#include "backup/newest_archive.h"
#include "backup/report_text.h"
#include "backup/run_screen.h"
#include "console/multitasker.h"
#include "console/run_output.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_temp.h"
#include "platform/path_helpers.h"
#include "platform/process_exit.h"
#include "platform/text.h"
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
                         std::string_view archive, const bool* packed) {
  const ArchiveExt ext(row);
  CommandTail tail{};
  tail.Text.Assign(row.Switches.View());
  tail.Text.Append(' ');
  tail.Text.Append(archive);
  tail.Text.Append(' ');  // the blank the table's extension closes with
  tail.AddSwitches(row.Switches.View());
  tail.AddArg(archive);

  tail.Text.Append(' ');
  // Each name as the DOS text carries it: with its extension's blank, then
  // the blank between names.
  auto add = [&tail](const std::string& name) {
    tail.Text.Append(name);
    tail.Text.Append("  ");
    tail.AddArg(name);
  };
  for (int area = 1; area <= HostAreaCount; ++area) {
    if (packed ? !packed[area] : !config.AreaEnabled[area - 1]) continue;
    add(AreaArchiveName(area, ext));
  }
  if (FileExists(AreaArchiveName(static_cast<int>(BackupArea::Extra1), ext)) ||
      FileExists(AreaArchiveName(static_cast<int>(BackupArea::Extra2), ext)))
    add(ExtraArchivesPattern(ext));
  return tail;
}

namespace {

// The combined archive this run replaces, in the current (backup)
// directory: {BaseName}.{ext}; with dated backups under their own name, the
// newest dated archive. Empty when there is none.
std::string PreviousArchive(std::string_view target, ArchiveExt ext, bool dated) {
  if (!dated) return FileExists(target) ? std::string(target) : std::string();
  return std::string(NewestArchiveOf("", DatedArchiveNames("", ext)).View());
}

// "YYYY-MM-DD hh:mm:ss" of a file's last write, in local time.
std::string DateOfFile(std::string_view path) {
  dos::FileStamp stamp{};
  if (dos::StampOf(path, stamp) != 0) return "an earlier run";
  const std::time_t t = static_cast<std::time_t>(stamp.MTimeNs / 1000000000);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&t)) == 0) return "an earlier run";
  return text;
}

// An area without an archive of its own this run takes its copy from the
// previous combined archive, when that holds one: extracted by the reader
// into a private directory of the run's own, tested, and moved under its
// name into the backup directory (which holds no entry of that name since
// the area archiving cleaned it). False when a copy was there but could not
// be carried.
bool CarryOver(ChildRunner& runner, const std::string& previous, const std::vector<ArchiveMember>& members,
               int area, ArchiveExt ext, BackupOutcome& outcome) {
  const std::string name = AreaArchiveName(area, ext);
  const ArchiveMember* copy = nullptr;
  for (const ArchiveMember& m : members)
    if (!m.IsDir && !m.IsLink && SameText(m.Name, name)) copy = &m;
  if (!copy) return true;  // the previous archive does not hold it either: nothing is lost
  LString<255> work{};
  std::string trouble;  // why not, in the report's words
  if (dos::MakeTempDir(".", CarryDirPrefix, work) != 0) trouble = "no private directory could be made for it";
  const std::string extracted = std::string(work.View()) + "\\" + copy->Name;
  if (trouble.empty()) {
    const ReaderRun got = ExtractArchive(runner, previous, work.View(), {copy->Name});
    if (!got.Good()) trouble = ReaderTrouble(got);
  }
  if (trouble.empty()) {
    const ReaderRun test = TestArchive(runner, extracted);
    if (!test.Good()) trouble = "the copy failed its test: " + ReaderTrouble(test);
  }
  if (trouble.empty() && dos::RenameFile(extracted, name) != 0) trouble = "it could not be moved into place";
  if (!work.Empty()) dos::RemoveTempDir(work.View());
  SlotReport& slot = outcome.Slot[area];
  if (!trouble.empty()) {
    if (FileExists(name)) dos::EraseFile(name);
    slot.CarryTrouble = trouble;
    if (slot.Result != SlotResult::Failed)
      outcome.Fail(area, FailCause::CarryFailed, {}, HostPathText(previous));
    return false;
  }
  slot.Carried = true;
  // Not every format gives the reader a member's time (7z shows none for
  // ARJ): the copy is then dated by the archive that held it.
  slot.CarriedDate = copy->Modified.empty() ? DateOfFile(previous) : copy->Modified;
  RunLine(LineKind::Warning, std::string(Area(area).Label) + ": the copy of " + slot.CarriedDate + " from " +
                                 previous + " is carried over into the new combined archive");
  return true;
}

// The new combined archive must test good and list every area archive
// packed into it, with its size.
bool VerifyCombined(ChildRunner& runner, std::string_view temp, const std::vector<std::string>& packed,
                    BackupOutcome& outcome) {
  ReaderRun test = TestArchive(runner, temp);
  if (test.Status == ReaderStatus::NoReader) {
    outcome.Fail(CombinedSlot, FailCause::NoReader, {}, std::string(ReaderMissing));
    return false;
  }
  std::vector<ArchiveMember> members;
  if (!test.Good() || !ListArchive(runner, temp, members).Good()) {
    outcome.Fail(CombinedSlot, FailCause::TestFailed, test.Run, HostPathText(temp));
    return false;
  }
  ScannedFiles expected;
  for (const std::string& name : packed) {
    dos::FileStamp stamp{};
    if (dos::StampOf(name, stamp) == 0) expected.Add(name, stamp);
  }
  // Nothing changes the area archives meanwhile: every difference counts.
  ListingCheck check = CheckListing(expected, members, [](std::string_view) { return std::nullopt; });
  check.Missing.insert(check.Missing.end(), check.Changed.begin(), check.Changed.end());
  if (!check.Missing.empty()) {
    outcome.Fail(CombinedSlot, FailCause::FilesMissing, {}, MissingText(check.Missing));
    return false;
  }
  return true;
}

}  // namespace

void CombineArchives(BackupConfig config, ArchiverTable archivers, std::string_view baseName,
                     ChildRunner& runner, BackupOutcome& outcome) {
  const ArchiverEntry& row = ArchiverRow(archivers, config.ArchiverIndex);
  LString<12> program = row.Program;
  const ArchiveExt ext(row);
  MarkArea(CombinedSlot, SlotState::Busy);
  CheckIoAt(ChangeToDir(config.BackupPath.View()), config.BackupPath.View());

  const std::string target = CombinedArchiveName(baseName, ext);
  // The old archive stays until the new one exists; one that could not be
  // replaced still stops the run here, before any work is done.
  if (FileExists(target)) {
    std::uint8_t attr = 0;
    CheckIoAt(dos::GetFileAttr(target, attr), target);
    if (attr & dos::ReadOnly) RunErrorAt(dos::AccessDenied, target);
  }
  ReleaseTimeslice();

  const std::string tempName = TempArchiveName(ext);
  LString<255> tempFull = InCurrentDir(tempName);
  GuardTemp(tempFull.View());
  // A leftover of a run that was killed outright would be updated, not made
  // anew; a planted symlink (dangling too) would make the archiver write
  // through it. Only the name goes, never a link's target.
  if (FileExists(tempFull.View()) || dos::IsLink(tempFull.View()))
    CheckIoAt(dos::EraseFile(tempFull.View()), tempFull.View());

  // Areas that made no verified archive of their own keep their last copy.
  const bool dated = config.DatedBackups && IsDatedBaseName(baseName);
  const std::string previous = PreviousArchive(target, ext, dated);
  bool carryFailed = false;
  std::vector<ArchiveMember> previousMembers;
  bool previousListed = false;
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotResult r = outcome.Slot[area].Result;
    if (previous.empty() || (r != SlotResult::Failed && r != SlotResult::Empty)) continue;
    if (!previousListed) {
      previousListed = true;
      if (!TestArchive(runner, previous).Good() || !ListArchive(runner, previous, previousMembers).Good()) {
        carryFailed = true;
        previousMembers.clear();
      }
    }
    if (carryFailed || !CarryOver(runner, previous, previousMembers, area, ext, outcome)) {
      carryFailed = true;
      if (outcome.Slot[area].Result == SlotResult::Empty)
        outcome.Fail(area, FailCause::CarryFailed, {}, HostPathText(previous));
    }
  }

  bool packed[AreaCount + 1] = {};
  std::vector<std::string> packedNames;
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    packed[area] = slot.Result == SlotResult::Done || slot.Carried;
    if (area > HostAreaCount) packed[area] = FileExists(AreaArchiveName(area, ext));
    if (packed[area]) packedNames.push_back(AreaArchiveName(area, ext));
  }

  // The archive is named with the backup path, as the area archives were;
  // a relative backup path is already current, so the full path serves.
  LString<255> archive{};
  if (IsAbsolute(config.BackupPath.View())) {
    archive.Assign(config.BackupPath.View());
    archive.Append(tempName);
  } else {
    archive = InCurrentDir(tempName);
  }
  CommandTail tail = CombinedTail(config, row, archive.View(), packed);
  // With nothing to pack there is no archiver run and no new archive; the
  // slot failed only when an area did.
  CommandTail head{};
  head.AddSwitches(row.Switches.View());
  if (tail.Count == head.Count + 1) {
    ReleaseTemp();
    if (outcome.AnyFailed()) {
      outcome.Fail(CombinedSlot, FailCause::ArchiveMissing);
      MarkArea(CombinedSlot, SlotState::Failed);
    } else {
      MarkArea(CombinedSlot, SlotState::Skipped);
    }
    ReleaseTimeslice();
    return;
  }
  // A copy that could not be carried over would be lost: the previous
  // archive is kept as it is and no new one is made.
  const bool keepPrevious = carryFailed && !previous.empty();
  ChildRun run{};
  if (!keepPrevious) run = RunArchiver(runner, config.ArchiverPath.View(), program.View(), tail);

  if (keepPrevious) {
    ReleaseTemp();
    outcome.Fail(CombinedSlot, FailCause::HeldBack, {}, HostPathText(previous));
    MarkArea(CombinedSlot, SlotState::Skipped);  // held back on purpose: not an archiver's failure
  } else if (!run.Succeeded() || !FileExists(tempName)) {
    ReleaseTemp();
    outcome.Fail(CombinedSlot, run);
    MarkArea(CombinedSlot, SlotState::Failed);
  } else if (!VerifyCombined(runner, tempName, packedNames, outcome)) {
    ReleaseTemp();
    MarkArea(CombinedSlot, SlotState::Failed);
  } else {
    dos::FileStamp stamp{};
    if (dos::StampOf(tempName, stamp) == 0) outcome.Slot[CombinedSlot].ArchiveSize = stamp.Size;
    if (dos::ReplaceFile(tempName, target) == 0) {
      ReleaseTemp();
      outcome.Slot[CombinedSlot].Result = SlotResult::Done;
      MarkArea(CombinedSlot, SlotState::Done);
    } else {
      ReleaseTemp();
      outcome.Fail(CombinedSlot, FailCause::ArchiveMissing, {}, HostPathText(target));
      MarkArea(CombinedSlot, SlotState::Failed);
    }
  }
  ReleaseTimeslice();
}

void DeleteAreaArchives(BackupConfig config, ArchiverTable archivers, std::string_view backupDir) {
  const ArchiveExt ext(ArchiverRow(archivers, config.ArchiverIndex));
  for (int area = 1; area <= AreaCount; ++area) {
    const std::string name = std::string(backupDir) + AreaArchiveName(area, ext);
    if (FileExists(name)) CheckIoAt(dos::EraseFile(name), name);
  }
  ReleaseTimeslice();
}
