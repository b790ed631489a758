// SPDX-License-Identifier: MIT
// combined_archive.cpp: the second half of a backup.
//
// The previous combined archive is never destroyed before a new one exists
// and is on the disk: the archiver packs the run's work directory (where
// the area archives are, so the members keep their bare names) into a
// temporary file there, which is read back against the run's own list of
// what it packed, flushed, renamed over {BaseName}.{ext} in the backup
// directory, and the directory flushed (durable_files.h). Whatever stays
// in the work directory goes with it when the run ends (work_dir.h).
#include "backup/combined_archive.h"

#include "backup/archive_check.h"
#include "backup/area_scan.h"
#include "backup/archive_reader.h"
#include "config/backup_area.h"
#include "config/backup_names.h"
#include "backup/member_times.h"
#include "backup/newest_archive.h"
#include "backup/previous_copy.h"
#include "backup/report_text.h"
#include "backup/run_screen.h"
#include "console/multitasker.h"
#include "console/run_output.h"
#include "platform/dos_clock.h"
#include "platform/dos_entry.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_temp.h"
#include "platform/durable_files.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "runtime/run_error.h"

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

// The last component of a DOS path.
std::string_view NameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// "YYYY-MM-DD hh:mm:ss" of a file's last write, in local time.
std::string DateOfFile(std::string_view path) {
  dos::FileStamp stamp{};
  return dos::StampOf(path, stamp) == 0 ? StampText(stamp.MTimeNs) : "an earlier run";
}

// An area without an archive of its own this run takes its copy from the
// previous combined archive, when that holds one: extracted by the reader,
// tested, and moved under its name into the work directory, which holds no
// entry of that name (the area's own failed archive was removed). Its size
// goes into the slot. False when a copy was there but could not be carried.
bool CarryOver(ChildRunner& runner, const std::string& previous, const std::vector<ArchiveMember>& members,
               int area, ArchiveExt ext, const std::string& workDir, BackupOutcome& outcome) {
  const std::string name = AreaArchiveName(area, ext);
  const ArchiveMember* copy = FindAreaCopy(members, name);
  SlotReport& slot = outcome.Slot[area];
  if (!copy) {
    // A link (or a directory) of its name is no copy: none is lost, but
    // the report says why none was carried.
    if (const std::string_view refused = RefusedAreaCopy(members, name); !refused.empty()) {
      slot.CarryTrouble = name + " in " + std::string(NameOf(previous)) + " is " + std::string(refused) +
                          ", never carried over";
      slot.CarryRefused = true;
      RunLine(LineKind::Warning, std::string(Area(area).Label) + ": no copy is carried over into the new combined archive: " +
                                     slot.CarryTrouble);
    }
    return true;  // the previous archive does not hold it either: nothing is lost
  }
  // The copy keeps the time the archive that held it gave it.
  const std::optional<std::int64_t> held = MemberTime(previous, *copy);
  const std::string trouble = CopyFromPrevious(runner, previous, *copy, workDir, name, true, held);
  if (!trouble.empty()) {
    slot.CarryTrouble = trouble;
    if (slot.Result != SlotResult::Failed)
      outcome.Fail(area, FailCause::CarryFailed, {}, HostPathText(previous));
    return false;
  }
  slot.Carried = true;
  dos::FileStamp stamp{};
  slot.ArchiveSize = dos::StampOf(name, stamp) == 0 ? stamp.Size : 0;
  // A member without a time of its own is dated by the archive that held it.
  slot.CarriedDate = held ? StampText(*held) : DateOfFile(previous);
  RunLine(LineKind::Warning, std::string(Area(area).Label) + ": the copy of " + slot.CarriedDate + " from " +
                                 std::string(NameOf(previous)) + " is carried over into the new combined archive");
  return true;
}

// The reused copies still only in their archive (from, a DOS path),
// extracted into workDir, each with the time it had there. False when one
// could not be: its area fails and nothing may replace from.
bool ExtractReusedCopies(ChildRunner& runner, const std::string& from, ArchiveExt ext, const std::string& workDir,
                         BackupOutcome& outcome) {
  std::vector<ArchiveMember> members;
  bool listed = false, whole = true;
  for (int area = 1; area <= AreaCount; ++area) {
    SlotReport& slot = outcome.Slot[area];
    if (!slot.InPrevious) continue;
    slot.InPrevious = false;
    if (!listed && !ListArchive(runner, from, members).Good()) members.clear();
    listed = true;
    const std::string name = AreaArchiveName(area, ext);
    const ArchiveMember* copy = FindAreaCopy(members, name);
    const std::string trouble = copy ? CopyFromPrevious(runner, from, *copy, workDir, name, false,
                                                        MemberTime(from, *copy))
                                     : "it is no longer there";
    if (trouble.empty()) continue;
    slot.CarryTrouble = trouble;
    outcome.Fail(area, FailCause::CarryFailed, {}, HostPathText(from));
    whole = false;
  }
  return whole;
}

// The new combined archive must test good and list every area archive of
// expected (the run's own list: what it made, verified or carried, with the
// size it had then), whatever the directory holds by now.
bool VerifyCombined(ChildRunner& runner, std::string_view temp, const ScannedFiles& expected,
                    BackupOutcome& outcome) {
  std::vector<ArchiveMember> members;
  const ReadBack read = ReadBackArchive(runner, temp, [&](const ArchiveMember& m) { members.push_back(m); });
  if (read.Test.Status == ReaderStatus::NoReader || read.List.Status == ReaderStatus::NoReader) {
    outcome.Fail(CombinedSlot, FailCause::NoReader, {}, std::string(ReaderMissing));
    return false;
  }
  if (!read.Test.Good() || !read.List.Good()) {
    outcome.Fail(CombinedSlot, FailCause::TestFailed, read.Test.Good() ? read.List.Run : read.Test.Run,
                 HostPathText(temp));
    return false;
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

// The last combined archive may stay as it stands, with nothing copied,
// packed or read again: every area this run holds is a copy reused from it
// (none packed afresh, carried or failed), the new archive would have its
// very name (target), it is still what the state file says it was once it
// had been made and read back (size, modification and inode change times,
// inode), and its listing holds exactly the run's list with the sizes. A
// dated archive also only when it was written today: the purge judges by
// the file's time, and a day's name comes back a year later.
bool MayKeepPrevious(const BackupOutcome& outcome, const bool* packed, const std::string& previous,
                     const std::string& target, const ScannedFiles& expected, ArchiveExt ext,
                     dos::FileStamp& now) {
  if (outcome.ReusedCount() == 0 || outcome.AnyFailed() || previous.empty() || !SameText(previous, target) ||
      !SameText(previous, outcome.BackupDir + outcome.ReusedFrom))
    return false;
  for (int area = 1; area <= AreaCount; ++area)
    if (packed[area] != outcome.Slot[area].Reused) return false;
  const std::vector<ArchiveMember>& members = outcome.ReusedMembers;
  if (members.size() != expected.size()) return false;
  for (const ArchiveMember& m : members) {
    const int area = AreaOfArchiveName(m.Name, ext);
    if (m.IsDir || m.IsLink || area == 0 || !packed[area]) return false;
  }
  const ListingCheck check = CheckListing(expected, members, [](std::string_view) { return std::nullopt; });
  if (!check.Missing.empty() || !check.Changed.empty()) return false;
  if (dos::StampOf(previous, now) != 0 || !(now == outcome.ReusedStamp)) return false;
  if (!IsDatedArchive(NameOf(target))) return true;
  constexpr std::int64_t SecondsPerDay = 86400, NsPerSecond = 1000000000;
  return dos::LocalWallSeconds(now.MTimeNs / NsPerSecond) / SecondsPerDay ==
         dos::LocalWallSeconds(dos::EpochNow()) / SecondsPerDay;
}

}  // namespace

void CombineArchives(BackupConfig config, ArchiverTable archivers, std::string_view baseName,
                     ChildRunner& runner, BackupOutcome& outcome) {
  const ArchiverEntry& row = ArchiverRow(archivers, config.ArchiverIndex);
  LString<12> program = row.Program;
  const ArchiveExt ext(row);
  MarkArea(CombinedSlot, SlotState::Busy);
  const std::string backupDir = outcome.BackupDir;
  const std::string& workDir = outcome.WorkDir;
  CheckIoAt(ChangeToDir(config.BackupPath.View()), config.BackupPath.View());

  const std::string target = backupDir + CombinedArchiveName(baseName, ext);
  // The old archive stays until the new one exists; one that could not be
  // replaced still stops the run here, before any work is done.
  if (FileAt(target)) {
    std::uint8_t attr = 0;
    CheckIoAt(dos::GetFileAttr(target, attr), target);
    if (attr & dos::ReadOnly) RunErrorAt(dos::AccessDenied, target);
  }
  ReleaseTimeslice();
  // The archiver packs the work directory's bare names.
  if (!workDir.empty()) CheckIoAt(ChangeToDir(workDir), workDir);
  const std::string tempName = TempArchiveName(ext);

  // Areas that made no verified archive of their own keep their last copy.
  const bool dated = config.DatedBackups && IsDatedBaseName(baseName);
  const std::string previous = PreviousCombinedArchive(backupDir, baseName, ext, dated);
  bool carryFailed = false;
  std::vector<ArchiveMember> previousMembers;
  bool previousListed = false;
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotResult r = outcome.Slot[area].Result;
    if (previous.empty() || (r != SlotResult::Failed && r != SlotResult::Empty)) continue;
    if (!previousListed) {
      previousListed = true;
      if (workDir.empty() || !TestArchive(runner, previous).Good() ||
          !ListArchive(runner, previous, previousMembers).Good()) {
        carryFailed = true;
        previousMembers.clear();
      }
    }
    if (carryFailed || !CarryOver(runner, previous, previousMembers, area, ext, workDir, outcome)) {
      carryFailed = true;
      if (outcome.Slot[area].Result == SlotResult::Empty)
        outcome.Fail(area, FailCause::CarryFailed, {}, HostPathText(previous));
    }
  }

  // What goes in, from the run's own record, never from what the directory
  // holds: an area archive that vanished meanwhile must be missed.
  bool packed[AreaCount + 1] = {};
  ScannedFiles expected;
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    packed[area] = !workDir.empty() && (slot.Result == SlotResult::Done || slot.Carried);
    if (!packed[area]) continue;
    dos::FileStamp stamp{};
    stamp.Size = slot.ArchiveSize;
    expected.Add(AreaArchiveName(area, ext), stamp);
  }

  // Nothing new since the last archive was made and read back: it stays.
  dos::FileStamp kept{};
  if (!carryFailed && MayKeepPrevious(outcome, packed, previous, target, expected, ext, kept)) {
    SlotReport& slot = outcome.Slot[CombinedSlot];
    slot.Result = SlotResult::Done;
    slot.Reused = true;
    slot.ArchiveSize = kept.Size;
    outcome.CombinedStamp = kept;
    MarkArea(CombinedSlot, SlotState::Reused);
    CheckIoAt(ChangeToDir(backupDir), backupDir);
    ReleaseTimeslice();
    return;
  }

  const std::string archive = workDir + tempName;
  // With areas reused, the new archive is the previous one with only this
  // run's fresh area archives put in (the archiver replaces a member of
  // the same name), so that the unchanged copies are not packed again:
  // when every member of the previous archive is an area archive the run
  // packs, and a copy of it could be made.
  bool fresh[AreaCount + 1] = {};
  bool update = false;
  if (outcome.ReusedCount() > 0 && !previous.empty() && !workDir.empty() && !carryFailed) {
    // The listing the reuse took serves while the archive is as it was then.
    dos::FileStamp now{};
    const bool asListed = !outcome.ReusedMembers.empty() && SameText(previous, backupDir + outcome.ReusedFrom) &&
                          dos::StampOf(previous, now) == 0 && now == outcome.ReusedStamp;
    std::vector<ArchiveMember> members = previousListed ? previousMembers : asListed ? outcome.ReusedMembers
                                                                                     : std::vector<ArchiveMember>{};
    update = previousListed || asListed || ListArchive(runner, previous, members).Good();
    for (const ArchiveMember& m : members) {
      const int area = AreaOfArchiveName(m.Name, ext);
      if (m.IsDir || m.IsLink || area == 0 || !packed[area]) update = false;
    }
    update = update && !members.empty() && SameText(previous, backupDir + outcome.ReusedFrom) &&
             dos::CopyEntry(backupDir, NameOf(previous), tempName) == 0;
    if (!update && FileAt(tempName)) dos::EraseFile(tempName);
    for (int area = 1; area <= AreaCount; ++area) fresh[area] = packed[area] && !outcome.Slot[area].Reused;
  }
  // Packed afresh after all: the copies left in their archive come out.
  if (!update && !ExtractReusedCopies(runner, backupDir + outcome.ReusedFrom, ext, workDir, outcome))
    carryFailed = true;
  bool anyFresh = false;
  for (int area = 1; area <= AreaCount; ++area) anyFresh = anyFresh || fresh[area];
  CommandTail tail = CombinedTail(config, row, archive, update ? fresh : packed);
  // With nothing to pack there is no archiver run and no new archive; the
  // slot failed only when an area did.
  if (expected.empty()) {
    if (outcome.AnyFailed()) {
      outcome.Fail(CombinedSlot, FailCause::ArchiveMissing);
      MarkArea(CombinedSlot, SlotState::Failed);
    } else {
      MarkArea(CombinedSlot, SlotState::Skipped);
    }
    CheckIoAt(ChangeToDir(backupDir), backupDir);
    ReleaseTimeslice();
    return;
  }
  // A copy that could not be carried over would be lost: the previous
  // archive is kept as it is and no new one is made.
  const bool keepPrevious = carryFailed && !previous.empty();
  ChildRun run{};
  if (!keepPrevious && !(update && !anyFresh))
    run = RunArchiver(runner, config.ArchiverPath.View(), program.View(), tail);

  if (keepPrevious) {
    outcome.Fail(CombinedSlot, FailCause::HeldBack, {}, HostPathText(previous));
    MarkArea(CombinedSlot, SlotState::Skipped);  // held back on purpose: not an archiver's failure
  } else if (!run.Succeeded() || !FileExists(tempName)) {
    outcome.Fail(CombinedSlot, run);
    MarkArea(CombinedSlot, SlotState::Failed);
  } else if (!VerifyCombined(runner, tempName, expected, outcome)) {
    MarkArea(CombinedSlot, SlotState::Failed);
  } else {
    dos::FileStamp stamp{};
    if (dos::StampOf(tempName, stamp) == 0) outcome.Slot[CombinedSlot].ArchiveSize = stamp.Size;
    // On the disk under its name before anything old goes.
    if (dos::DurableReplace(tempName, target) == 0) {
      outcome.Slot[CombinedSlot].Result = SlotResult::Done;
      dos::StampOf(target, outcome.CombinedStamp);  // after the rename, which moves the inode change time
      MarkArea(CombinedSlot, SlotState::Done);
    } else {
      outcome.Fail(CombinedSlot, FailCause::ArchiveMissing, {}, HostPathText(target));
      MarkArea(CombinedSlot, SlotState::Failed);
    }
  }
  CheckIoAt(ChangeToDir(backupDir), backupDir);
  ReleaseTimeslice();
}
