// SPDX-License-Identifier: MIT
// area_archiving.cpp: the first half of a backup, one archive per area.
//
// The archiver runs in the directory that was current when the run started
// and makes its archive, and its temporary files, in the run's own work
// directory inside the backup directory (work_dir.h): no entry of the
// backup directory itself is removed or written here, so a host file named
// like an area archive is safe there. A run that was not found, could not
// start, exited non-zero or was killed is marked as failed rather than
// done, so the end of the run can say so, and whatever it left of its
// archive is removed: a half-written area archive must not be packed as if
// it were whole. A run that ends before its clean-up (Ctrl-C, SIGTERM, a
// run-time error stop) removes the work directory on its way out.
#include "backup/area_archiving.h"

#include "backup/archive_check.h"
#include "backup/archive_reader.h"
#include "backup/area_scan.h"
#include "config/backup_area.h"
#include "config/backup_names.h"
#include "config/settings.h"
#include "backup/backup_dir.h"
#include "backup/left_out_text.h"
#include "backup/member_times.h"
#include "backup/newest_archive.h"
#include "backup/omitted_carry.h"
#include "backup/previous_copy.h"
#include "backup/report_text.h"
#include "backup/storable_files.h"
#include "backup/unread_files.h"
#include "backup/run_screen.h"
#include "backup/slot_lines.h"
#include "backup/work_dir.h"
#include "console/multitasker.h"
#include "console/run_output.h"
#include "platform/cp437.h"
#include "platform/dos_entry.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_scan.h"
#include "platform/dos_temp.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "runtime/run_error.h"

#include <unordered_set>

namespace {

std::string WithSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
  return dir;
}

void EraseAreaArchive(std::string_view dir, int area, ArchiveExt ext) {
  const std::string name = std::string(dir) + AreaArchiveName(area, ext);
  if (FileAt(name)) dos::EraseFile(name);
}

}  // namespace

std::string_view AreaDirectory(const BackupConfig& config, const HostConfig& hostCfg, int area) {
  switch (static_cast<BackupArea>(area)) {
    case BackupArea::Main: return config.HostPath.View();
    case BackupArea::Data: return hostCfg.DataPath.View();
    case BackupArea::File: return hostCfg.FilePath.View();
    case BackupArea::Lang: return hostCfg.LangPath.View();
    case BackupArea::Logs: return hostCfg.LogsPath.View();
    case BackupArea::Menu: return hostCfg.MenuPath.View();
    case BackupArea::Text: return hostCfg.TextPath.View();
    case BackupArea::Msgs: return hostCfg.MsgsPath.View();
    case BackupArea::Extra1: return config.ExtraPath1.View();
    case BackupArea::Extra2: return config.ExtraPath2.View();
  }
  return {};
}

std::string_view AreaMask(const BackupConfig& config, int area) {
  return area <= HostAreaCount ? config.AreaMask[area - 1].View() : std::string_view("*.*");
}

bool DirectoryTextWhole(std::string_view dir) {
  return dir.empty() || dir.back() == '\\' || dir.back() == '/' || dir.back() == ':';
}

std::string DamagedDirectoryText(int area, std::string_view dir) {
  std::string where = "Config.Qm", fix = "in the Quillmar configuration";
  switch (static_cast<BackupArea>(area)) {
    case BackupArea::Main: where = "Host Path in " + std::string(ConfigFileName), fix = "with qmbackup -C"; break;
    case BackupArea::Extra1: where = "Extra Path 1 in " + std::string(ConfigFileName), fix = "with qmbackup -C"; break;
    case BackupArea::Extra2: where = "Extra Path 2 in " + std::string(ConfigFileName), fix = "with qmbackup -C"; break;
    default: break;
  }
  return "\"" + std::string(dir) + "\" (" + where + ") has no closing backslash: a damaged record, not backed up; " +
         "set the directory again " + fix;
}

bool AreaIsEnabled(const BackupConfig& config, int area) {
  if (area >= 1 && area <= HostAreaCount) return config.AreaEnabled[area - 1] != 0;
  const LString<80>& extra = area == static_cast<int>(BackupArea::Extra1) ? config.ExtraPath1
                                                                          : config.ExtraPath2;
  return area <= AreaCount && !extra.Empty() && DirExists(extra.View());
}

CommandTail AreaTail(const BackupConfig& config, const HostConfig& hostCfg,
                     const ArchiverEntry& row, int area, std::string_view archiveDir) {
  TailText archive{};
  archive.Assign(archiveDir);
  archive.Append(AreaArchiveName(area, ArchiveExt(row)));
  TailText files{};
  files.Assign(AreaDirectory(config, hostCfg, area));
  files.Append(AreaMask(config, area));

  CommandTail tail{};
  tail.Text.Assign(row.Switches.View());
  tail.Text.Append(' ');
  tail.Text.Append(archive.View());
  tail.Text.Append(' ');  // the blank the table's extension closes with
  tail.Text.Append(files.View());
  tail.AddSwitches(row.Switches.View());
  tail.AddArg(archive.View());
  if (!files.Empty()) tail.AddArg(files.View());
  return tail;
}

std::string AreaReuseKey(const BackupConfig& config, const HostConfig& hostCfg, const ArchiverEntry& row,
                         int area, std::string_view settings) {
  std::string key = "directory " + std::string(AreaDirectory(config, hostCfg, area));
  key += "\nmask " + std::string(AreaMask(config, area));
  key += "\narchiver " + std::string(config.ArchiverPath.View()) + "|" + std::string(row.Program.View()) + "|" +
         std::string(row.Switches.View()) + "|" + std::string(ArchiveExt(row).View());
  key += "\nsettings " + std::string(settings);
  return key;
}

TreeBounds AreaTreeBounds(const BackupConfig& config, const HostConfig& hostCfg, int area,
                          std::string_view backupDir) {
  TreeBounds bounds;
  const std::string_view dir = AreaDirectory(config, hostCfg, area);
  dos::DirId id;
  for (int other = 1; other <= AreaCount; ++other)
    if (other != area && AreaIsEnabled(config, other) && dos::DirIdOf(AreaDirectory(config, hostCfg, other), id) == 0)
      bounds.LeaveOut.push_back(id);
  if (dos::DirIdOf(backupDir, id) == 0) bounds.LeaveOut.push_back(id);
  if (dos::SameEntry(dir.empty() ? "." : dir, backupDir)) bounds.OwnDirs = OwnDirPatterns();
  return bounds;
}

namespace {

// The name of a tree's list in its private directory, and of the list of
// the copies made with another time.
constexpr std::string_view TreeListName = "Files.Lst", RestampListName = "Restamp.Lst";
constexpr std::string_view TreeListSwitch = "-r=";

// Writes the names (paths below the tree's top, "/" between) one a line
// into list, a new file; 0 or the DOS error.
int WriteTreeList(const std::string& list, const std::vector<std::string_view>& names) {
  std::string text;
  for (std::string_view n : names) (text += n) += '\n';
  return dos::WriteRecordAtomic(list, text.data(), text.size());
}

// "Data Directory": the slot's label, which the report lines begin with.
std::string Label(int area) { return std::string(Area(area).Label); }


// Read the area archive back: it must test good and list every file the
// scan handed over, unless the file changed while it was packed or this
// user may not read it (left out, named). unread is the archiver's run when
// it said it could not open some files: that is so only when such files
// are found, else the run failed for another reason.
void VerifyAreaArchive(ChildRunner& runner, int area, std::string_view archive, std::string_view dir,
                       const ScannedFiles& files, const ChildRun* unread, BackupOutcome& outcome) {
  // The listing is matched as it arrives; the match counts only once the
  // test, which runs beside it, has passed too.
  ListingMatcher matcher(files);
  const ReadBack read = ReadBackArchive(runner, archive, [&](const ArchiveMember& m) { matcher.Listed(m); });
  if (read.Test.Status == ReaderStatus::NoReader || read.List.Status == ReaderStatus::NoReader) {
    outcome.Fail(area, FailCause::NoReader, {}, std::string(ReaderMissing));
    return;
  }
  if (!read.Test.Good()) {
    outcome.Fail(area, FailCause::TestFailed, read.Test.Run, HostPathText(archive));
    return;
  }
  if (!read.List.Good()) {
    outcome.Fail(area, FailCause::TestFailed, read.List.Run, HostPathText(archive));
    return;
  }
  // The files by their host names, which a DOS path could not always hold.
  const std::string dirText(dir);
  ListingCheck check = matcher.Check([&](std::string_view name) {
    dos::FileStamp now{};
    if (dos::EntryStamp(dirText, name, now) != 0) return std::optional<dos::FileStamp>();
    return std::optional<dos::FileStamp>(now);
  });
  SlotReport& slot = outcome.Slot[area];
  std::vector<std::string> missing;
  std::size_t unreadable = 0;
  for (std::string& name : check.Missing) {
    if (dos::EntryReadable(dirText, name) == dos::AccessDenied) {
      slot.Omitted.push_back(Omitted(std::move(name), OmitCause::Unreadable));
      WarnOmitted(Label(area), slot.Omitted.back());
      ++unreadable;
    } else {
      missing.push_back(std::move(name));
    }
  }
  slot.Changed = static_cast<int>(check.Changed.size());
  // A file gone since the scan was not read: it is not counted as read.
  for (const std::string& name : check.Changed) {
    dos::FileStamp now{};
    if (dos::EntryStamp(dirText, name, now) == 0) continue;
    for (std::size_t i = 0; i < files.size(); ++i)
      if (files.Name(i) == name) {
        slot.Files -= slot.Files > 0 ? 1 : 0;
        slot.Bytes -= slot.Bytes >= files.Stamp(i).Size ? files.Stamp(i).Size : slot.Bytes;
        break;
      }
  }
  if (!check.Changed.empty()) {
    std::string line = Label(area) + ": " + std::to_string(check.Changed.size()) +
                       (check.Changed.size() == 1 ? " file" : " files") +
                       " changed or vanished while it was archived, kept as the archiver read it:";
    for (std::size_t i = 0; i < check.Changed.size() && i < 5; ++i)
      line += (i ? ", " : " ") + ShownName(check.Changed[i]);
    if (check.Changed.size() > 5) line += ", ...";
    RunLine(LineKind::Warning, line);
  }
  if (!missing.empty()) {
    outcome.Fail(area, FailCause::FilesMissing, {}, MissingText(missing));
    return;
  }
  if (unread && check.Changed.empty() && unreadable == 0) {
    outcome.Fail(area, *unread);  // no file it could not read: its complaint was another
    return;
  }
  std::vector<dos::ScanEntry> self;
  if (dos::ScanDirectory(archive, self) == 0 && self.size() == 1) slot.ArchiveSize = self[0].Stamp.Size;
  slot.Result = SlotResult::Done;
}

// The files of kept whose time archives of ext cannot hold, each copied
// into a private directory (made in workDir as restampDir) with the
// nearest time they can and named in a warning: (name, the copy's DOS
// path). A file that cannot be copied is handed over as it is.
std::vector<std::pair<std::string, std::string>> Restamped(const std::string& label, const std::string& dir,
                                                           const std::string& workDir, const ScannedFiles& kept,
                                                           ArchiveExt ext, LString<255>& restampDir) {
  std::vector<std::pair<std::string, std::string>> copies;
  std::int64_t firstNs = 0, lastNs = 0;
  if (!HeldTimes(ext, firstNs, lastNs)) return copies;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::int64_t t = kept.Stamp(i).MTimeNs;
    if (t >= firstNs && t <= lastNs) continue;
    const std::int64_t nearest = t < firstNs ? firstNs : lastNs;
    if (restampDir.Empty() && dos::MakeTempDir(workDir, CarryDirPrefix, restampDir) != 0) break;
    const std::string name(kept.Name(i));
    const std::string copy = std::string(restampDir.View()) + "\\" + name;
    // A tree's file keeps its path below the copies' directory.
    for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
      dos::MakeDir(std::string(restampDir.View()) + "\\" + name.substr(0, slash));
    if (dos::CopyEntry(dir, name, copy) != 0 || dos::SetFileTimeNs(copy, nearest) != 0) continue;
    copies.emplace_back(name, copy);
    RunLine(LineKind::Warning, label + ": " + ShownName(name) + ": its time " + StampText(t) +
                                   " is outside what " + std::string(ext.View()) + " archives hold; stored with " +
                                   StampText(nearest));
  }
  return copies;
}

// The last clean run's state, when it describes previous (the archive this
// run replaces) as it still is, and no full run is due.
bool MayReuse(const AreaReuse& reuse, std::string_view backupDir, const std::string& previous, ReuseState& last) {
  if (reuse.Full || reuse.FullEvery <= 1 || previous.empty()) return false;
  if (!ReadReuseState(backupDir, last) || last.Runs + 1 >= reuse.FullEvery) return false;
  dos::FileStamp now{};
  return SameText(previous, std::string(backupDir) + last.ArchiveName) && dos::StampOf(previous, now) == 0 &&
         now == last.Archive;
}

// The previous combined archive's members, listed once, when first needed.
struct PreviousListing {
  const std::string& Archive;
  std::vector<ArchiveMember> Members;
  bool Listed = false;
  const std::vector<ArchiveMember>& Get(ChildRunner& runner) {
    if (!Listed && !ListArchive(runner, Archive, Members).Good()) Members.clear();
    Listed = true;
    return Members;
  }
};

// True when every member of the previous archive is the archive of an
// area enabled now: the new combined archive can then be that archive with
// tonight's fresh area archives put in (combined_archive.h), and a reused
// copy need not leave it.
bool OnlyEnabledAreas(const BackupConfig& config, const std::vector<ArchiveMember>& members, ArchiveExt ext) {
  for (const ArchiveMember& m : members) {
    const int area = AreaOfArchiveName(m.Name, ext);
    if (m.IsDir || m.IsLink || area == 0 || !AreaIsEnabled(config, area)) return false;
  }
  return !members.empty();
}

// Area's copy in the previous archive, when the state holds it for these
// very files (kept) under this key: left there (InPrevious) when the new
// combined archive is to be made from that archive, else extracted into
// workDir (a full DOS path); done. False when it is not to be had; the
// area is packed.
bool TakeReusedCopy(ChildRunner& runner, const BackupConfig& config, PreviousListing& previous,
                    const AreaState& was, const std::string& key, const ScannedFiles& kept, int area,
                    ArchiveExt ext, const std::string& workDir, SlotReport& report) {
  if (!was.Known || was.Key != key || !SameFiles(was.Files, kept)) return false;
  const std::string name = AreaArchiveName(area, ext);
  const std::vector<ArchiveMember>& members = previous.Get(runner);
  const ArchiveMember* copy = FindAreaCopy(members, name);
  if (!copy || copy->Size != was.ArchiveSize) return false;
  if (OnlyEnabledAreas(config, members, ext)) {
    report.InPrevious = true;
  } else {
    const std::string trouble =
        CopyFromPrevious(runner, previous.Archive, *copy, workDir, name, false, MemberTime(previous.Archive, *copy));
    dos::FileStamp stamp{};
    if (!trouble.empty() || dos::StampOf(workDir + name, stamp) != 0 || stamp.Size != was.ArchiveSize) {
      if (FileAt(workDir + name)) dos::EraseFile(workDir + name);
      RunLine(LineKind::Warning, Label(area) + ": its unchanged copy could not be taken from " +
                                     HostPathText(previous.Archive) + " (" +
                                     (trouble.empty() ? std::string("another size") : trouble) + "); packed afresh");
      return false;
    }
  }
  report.Result = SlotResult::Done;
  report.Reused = true;
  report.ArchiveSize = was.ArchiveSize;
  return true;
}

}  // namespace

void ArchiveAreas(const BackupConfig& config, const HostConfig& hostCfg, const ArchiverTable& archivers,
                  std::string_view baseName, ChildRunner& runner, BackupOutcome& outcome, AreaReuse* reuse,
                  const SubdirChoice& subdirs) {
  if (!DirExists(config.BackupPath.View())) MakeBackupPath(config.BackupPath.View());
  const ArchiverEntry& row = ArchiverRow(archivers, config.ArchiverIndex);
  LString<12> program = row.Program;
  const ArchiveExt ext(row);
  // The archiver takes a relative backup path from the current directory.
  // The backup path names a directory, with or without its backslash.
  const std::string backupDir = WithSeparator(std::string(InCurrentDir(config.BackupPath.View()).View()));
  outcome.ArchiverProgram.assign(TrimRight(program.View()));
  outcome.CombinedName = CombinedArchiveName(baseName, ext);
  outcome.BackupDir = backupDir;
  // Under the run lock: what killed runs left goes before this run's own.
  RemoveLeftovers(backupDir);
  LString<255> made{};
  const int workError = MakeWorkDir(backupDir, made);
  outcome.WorkDir = made.View();
  // The archives are named as the backup path is given: a relative one
  // stays relative, as the archiver always had it.
  std::string workDir = outcome.WorkDir;
  if (workError == 0 && !IsAbsolute(config.BackupPath.View())) {
    const std::string_view own = std::string_view(workDir).substr(0, workDir.size() - 1);
    workDir = WithSeparator(std::string(config.BackupPath.View())) + std::string(own.substr(own.find_last_of('\\') + 1)) + "\\";
  }

  // The backup this run replaces: the last copies of files left out tonight.
  const std::string previous =
      PreviousCombinedArchive(backupDir, baseName, ext, config.DatedBackups && IsDatedBaseName(baseName));
  ReuseState last;
  const bool mayReuse = reuse && workError == 0 && MayReuse(*reuse, backupDir, previous, last);
  PreviousListing previousListing{previous, {}, false};
  if (reuse) reuse->Next = ReuseState{};
  std::vector<std::string> covered;  // the areas' own directories, as subdirectories are no loss
  for (int area = 1; area <= AreaCount; ++area)
    if (AreaIsEnabled(config, area)) covered.push_back(HostPathText(AreaDirectory(config, hostCfg, area)));
  for (int area = 1; area <= AreaCount; ++area) {
    const std::uint8_t slot = static_cast<std::uint8_t>(area);
    SlotReport& report = outcome.Slot[area];
    if (!AreaIsEnabled(config, area)) {
      report.Result = SlotResult::Skipped;
      MarkArea(slot, SlotState::Skipped);
      WriteAreaLine(outcome, config, area);
      ReleaseTimeslice();
      continue;
    }
    MarkArea(slot, SlotState::Busy);
    const std::string archive = workDir + AreaArchiveName(area, ext);
    const std::string dir(AreaDirectory(config, hostCfg, area));
    // The backup directory as an area: the program's own files there are
    // no part of the installation, and packing them would grow every night.
    std::vector<std::string> exclude;
    if (dos::SameEntry(dir.empty() ? "." : dir, backupDir)) exclude = OwnFilePatterns(ext, baseName);
    // A directory text without its separator is looked at by no step.
    const bool whole = DirectoryTextWhole(dir);
    const bool tree = AreaInSet(subdirs.Included, area);
    const AreaScan scan = !whole ? AreaScan{}
                          : tree ? ScanAreaTree(dir, AreaMask(config, area), exclude,
                                                AreaTreeBounds(config, hostCfg, area, backupDir))
                                 : ScanArea(dir, AreaMask(config, area), exclude);
    report.Files = scan.Files.size();
    report.Bytes = scan.Bytes;
    report.Subdirs = scan.Subdirs;
    report.Special = scan.Special;
    report.Own = scan.Own;
    if (whole && scan.Error == 0)
      WarnLeftOut(Label(area), HostPathText(dir), scan, covered, AreaInSet(subdirs.Declined, area));

    if (!whole) {
      outcome.Fail(area, FailCause::DamagedRecord, {}, DamagedDirectoryText(area, dir));
    } else if (scan.Error != 0) {
      outcome.Fail(area, FailCause::DirectoryMissing, RunOf(scan.Error, 0), HostPathText(dir));
    } else if (scan.Files.empty()) {
      report.Result = SlotResult::Empty;
      RunLine(LineKind::Warning, Label(area) + " (" + HostPathText(dir) + "): no file matches " +
                                     cp437::NameToUtf8(AreaMask(config, area)) + ", nothing to archive");
    } else if (workError != 0) {
      outcome.Fail(area, FailCause::NoWorkDir, RunOf(workError, 0), HostPathText(backupDir));
    } else {
      // Files the archiver cannot store, or a restore not give back, are
      // left out of its run and named; the rest is packed.
      ScannedFiles kept;
      SortStorable(scan.Files, ext, kept, report.Omitted);
      report.Files = kept.size();
      report.Bytes = 0;
      for (std::size_t i = 0; i < kept.size(); ++i) report.Bytes += kept.Stamp(i).Size;
      for (const OmittedFile& f : report.Omitted) WarnOmitted(Label(area), f, outcome.ArchiverProgram);
      const std::string key = reuse ? AreaReuseKey(config, hostCfg, row, area, reuse->Settings[area]) : std::string();
      if (kept.empty()) {
        report.Result = SlotResult::Empty;  // nothing it can store: its last copy is carried
      } else if (mayReuse && report.Omitted.empty() &&
                 TakeReusedCopy(runner, config, previousListing, last.Areas[area], key, kept, area, ext, outcome.WorkDir,
                                report)) {
        outcome.ReusedFrom = last.ArchiveName;
      } else {
        CommandTail tail = AreaTail(config, hostCfg, row, area, workDir);
        LString<255> restampDir{}, treeDir{};
        const auto restamped = Restamped(Label(area), dir, outcome.WorkDir, kept, ext, restampDir);
        bool listed = true;
        if (scan.Tree) {
          // The tree's files by their paths, the copies with another time
          // as a tree of their own in their place.
          std::unordered_set<std::string_view> copied;
          std::vector<std::string_view> names, copies;
          for (const auto& [name, copy] : restamped) copies.push_back(*copied.insert(name).first);
          names.reserve(kept.size());
          for (std::size_t i = 0; i < kept.size(); ++i)
            if (!copied.count(kept.Name(i))) names.push_back(kept.Name(i));
          listed = dos::MakeTempDir(outcome.WorkDir, CarryDirPrefix, treeDir) == 0 &&
                   WriteTreeList(std::string(treeDir.View()) + "\\" + std::string(TreeListName), names) == 0 &&
                   (copies.empty() ||
                    WriteTreeList(std::string(treeDir.View()) + "\\" + std::string(RestampListName), copies) == 0);
          tail.AddArg(std::string(TreeListSwitch) + std::string(treeDir.View()) + "\\" + std::string(TreeListName));
          if (!copies.empty()) {
            tail.AddArg(std::string(restampDir.View()) + "\\*.*");
            tail.AddArg(std::string(TreeListSwitch) + std::string(treeDir.View()) + "\\" +
                        std::string(RestampListName));
          }
        }
        for (const std::string& x : exclude) {
          tail.Text.Append(" -x");
          tail.Text.Append(x);
          tail.AddArg("-x" + x);
        }
        if (!scan.Tree) {
          for (const OmittedFile& f : report.Omitted) tail.AddArg("-x=" + f.Name);
          for (const auto& [name, copy] : restamped) {
            tail.AddArg("-x=" + name);  // the copy goes in its place
            tail.AddArg(copy);
          }
        }
        const ChildRun run = listed ? RunArchiver(runner, config.ArchiverPath.View(), program.View(), tail)
                                    : RunOf(dos::DiskWriteError, 0);
        const bool unread = !run.Succeeded() && SaysFilesUnread(ext, run);
        if (!run.Succeeded() && !unread)
          outcome.Fail(area, run);
        else if (!FileAt(archive))
          outcome.Fail(area, FailCause::ArchiveMissing, run, HostPathText(archive));
        else
          VerifyAreaArchive(runner, area, archive, dir, kept, unread ? &run : nullptr, outcome);
        if (!restampDir.Empty()) dos::RemoveTempDir(restampDir.View());
        if (!treeDir.Empty()) dos::RemoveTempDir(treeDir.View());
        // The last backed-up copies of the files left out stay restorable.
        if (report.Result == SlotResult::Done && !report.Omitted.empty()) {
          const OmittedCarry carry{previous, AreaArchiveName(area, ext), archive, outcome.WorkDir,
                                   std::string(config.ArchiverPath.View()), &row};
          if (!CarryOmittedFiles(runner, carry, Label(area), report)) {
            outcome.Fail(area, FailCause::CarryFailed, {}, HostPathText(previous));
            report.CarryTrouble = "the copies of the files left out could not be added to " + HostPathText(archive);
          }
        }
      }
      // An area packed or reused whole is what the next run may reuse.
      if (reuse && report.Result == SlotResult::Done && report.Omitted.empty() && report.Changed == 0) {
        AreaState& next = reuse->Next.Areas[area];
        next.Known = true;
        next.Key = key;
        next.ArchiveSize = report.ArchiveSize;
        next.Files = std::move(kept);
      }
    }

    if (report.Reused) {
      MarkArea(slot, SlotState::Reused);
    } else if (report.Result == SlotResult::Done) {
      MarkArea(slot, SlotState::Done);
    } else if (report.Result == SlotResult::Empty) {
      MarkArea(slot, SlotState::Empty);
    } else {
      if (workError == 0) EraseAreaArchive(workDir, area, ext);
      MarkArea(slot, SlotState::Failed);
    }
    WriteAreaLine(outcome, config, area);
    ReleaseTimeslice();
  }
  // Runs since every area was last packed afresh.
  if (reuse) {
    reuse->Reused = outcome.ReusedCount();
    reuse->Next.Runs = reuse->Reused > 0 ? last.Runs + 1 : 0;
  }
  // What the combined archive needs of the archive the copies stay in: the
  // state's word for it, and its listing, which is not taken twice.
  if (outcome.ReusedCount() > 0) {
    outcome.ReusedStamp = last.Archive;
    outcome.ReusedMembers = std::move(previousListing.Members);
  }
}
