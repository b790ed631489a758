// SPDX-License-Identifier: MIT
// check_run.cpp: the answer to "will tonight's backup work?".
//
// Each line starts with its verdict: "ok", "note" (worth knowing, no
// failure), or "PROBLEM" (the run would fail or stop). The Linux path of
// every DOS path is shown beside it, and for a path that cannot be used
// what stops it, with the variable to set for an unmapped drive. Nothing is
// written in the installation: the backup directory is not made, the lock
// is only asked about, the log is not opened for writing, the purge only
// looks, an area's files are asked whether they may be read, never read.
// The one thing made is the reader's test archive, in a private directory
// of the system's temporary directory, removed at once. A file that is not
// a regular file (a FIFO above all) is never opened: its type is looked at
// first. The reader's own lines never reach a row; a row says its cause.
// Given an archive, or --all, the check tests archives and nothing else:
// each must test good, and a restore must be able to give back every
// member of it and of the area archives inside it.
#include "run/check_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "backup/archive_reader.h"
#include "backup/area_archiving.h"
#include "backup/area_scan.h"
#include "config/backup_area.h"
#include "backup/child_runner.h"
#include "backup/newest_archive.h"
#include "backup/program_search.h"
#include "backup/reader_cause.h"
#include "backup/reader_probe.h"
#include "backup/run_screen.h"
#include "backup/slot_lines.h"
#include "backup/space_need.h"
#include "backup/work_dir.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "config/host_config.h"
#include "config/settings.h"
#include "maint/generations.h"
#include "maint/purge.h"
#include "backup/left_out_text.h"
#include "backup/storable_files.h"
#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/disk_space.h"
#include "platform/dos_clock.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "platform/dos_scan.h"
#include "platform/file_lock.h"
#include "platform/host_program.h"
#include "platform/read_access.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "offsite/offsite_probe.h"
#include "offsite/rclone_run.h"
#include "run/archive_argument.h"
#include "run/restore_skips.h"
#include "run/run_result.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

enum class Verdict { Ok, Note, Problem };

int Problems = 0;
bool ReaderReads = false;  // the reader passed its test on the probe archive

void Say(Verdict verdict, std::string_view what, const std::string& text) {
  const char* word = verdict == Verdict::Ok ? "ok" : verdict == Verdict::Note ? "note" : "PROBLEM";
  if (verdict == Verdict::Problem) ++Problems;
  std::printf("%-8s %-18.*s %s\n", word, static_cast<int>(what.size()), what.data(), text.c_str());
  RunResult().Checks.push_back({word, std::string(what), text});
}

// "D:\QUILLMAR\ = /srv/dos/d/Quillmar" and, when something stops it, its
// cause; an unmapped drive as "D:\QUILLMAR\: D: is not mapped: set ...".
// The DOS path is code page 437, the line UTF-8.
std::string Shown(std::string_view dosPath, const dos::PathReport& report) {
  if (report.State == dos::PathState::NotMapped) return cp437::NameToUtf8(dosPath) + ": " + report.Text();
  return cp437::NameToUtf8(dosPath) + " = " + report.Text();
}

// The last component of a DOS path.
std::string_view LastName(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A record read whole without the run's notices: false (and a problem
// line) when it cannot be.
bool ReadConfigRecord(std::string_view what, std::string_view dosPath, void* record, std::size_t size) {
  const dos::PathReport report = dos::ExplainDosPath(dosPath);
  if (report.State == dos::PathState::Exists && !report.Special.empty()) {
    // Never opened: reading a FIFO would wait for a writer.
    Say(Verdict::Problem, what, Shown(dosPath, report) + "; a run refuses it");
    return false;
  }
  std::size_t got = 0;
  const int err = dos::ReadRecord(dosPath, record, size, got);
  if (err != dos::Ok || report.State != dos::PathState::Exists || report.IsDir) {
    std::string cause = report.State == dos::PathState::Exists && report.IsDir ? ": a directory, not a file" : "";
    if (report.State == dos::PathState::Exists && !report.IsDir && report.Readable && err != dos::Ok)
      cause = ": cannot be read (DOS error " + std::to_string(err) + ")";
    Say(Verdict::Problem, what, Shown(dosPath, report) + cause);
    return false;
  }
  if (got < size) {
    Say(Verdict::Problem, what, Shown(dosPath, report) + ": damaged, " + std::to_string(got) + " bytes of " +
                                    std::to_string(size));
    return false;
  }
  Say(Verdict::Ok, what, Shown(dosPath, report));
  return true;
}

// The files of the scan this process may not open for reading: a run
// leaves them out. One row, naming the first of them.
void CheckReadable(std::string_view label, std::string_view dir, const AreaScan& scan) {
  const dos::ReadAccess access(dir);
  if (access.Error() != dos::Ok) return;  // the area's row has said why
  LeftOut denied;
  for (std::size_t i = 0; i < scan.Files.size(); ++i)
    if (!access.MayRead(scan.Files.Name(i))) denied.Add(ShownName(scan.Files.Name(i)));
  if (denied.Count == 0) return;
  const char* them = denied.Count == 1 ? "it" : "them";
  Say(Verdict::Problem, label,
      Count(denied.Count, "file", "files") + " this user may not read (" + denied.Shown() + "): a run leaves " +
          them + " out (exit code 11); make " + them + " readable, or run qmbackup as " +
          (denied.Count == 1 ? "its owner" : "their owner"));
}

// The files of the scan a run would leave out (a name a restore could not
// give back, a file too large for the format), a row for each cause; the
// files whose times the format cannot hold, a note.
void CheckStorable(std::string_view label, const AreaScan& scan, ArchiveExt ext) {
  ScannedFiles kept;
  std::vector<OmittedFile> omitted;
  SortStorable(scan.Files, ext, kept, omitted);
  LeftOut names, large, times;
  for (const OmittedFile& f : omitted) (f.Cause == OmitCause::TooLarge ? large : names).Add(ShownName(f.Name));
  std::int64_t firstNs = 0, lastNs = 0;
  if (HeldTimes(ext, firstNs, lastNs))
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (kept.Stamp(i).MTimeNs < firstNs || kept.Stamp(i).MTimeNs > lastNs) times.Add(ShownName(kept.Name(i)));
  if (names.Count > 0)
    Say(Verdict::Problem, label,
        Count(names.Count, "file", "files") + " a restore could not give back under " +
            (names.Count == 1 ? "its name (" : "their names (") + names.Shown() + "): a run leaves " +
            (names.Count == 1 ? "it" : "them") + " out; rename " + (names.Count == 1 ? "it" : "them"));
  if (large.Count > 0)
    Say(Verdict::Problem, label,
        Count(large.Count, "file", "files") + " of 4 GB or more (" + large.Shown() + "), which " +
            std::string(ext.View()) + " archives cannot hold: a run leaves " + (large.Count == 1 ? "it" : "them") +
            " out; back the area up with zip (-A ZIP)");
  if (times.Count > 0)
    Say(Verdict::Note, label,
        Count(times.Count, "file", "files") + " with a time " + std::string(ext.View()) + " archives cannot hold (" +
            times.Shown() + "): stored with the nearest time they can");
}

// The area's row; returns the bytes of the files it would pack.
// What the subdirectories of an area come to, as the run would take them:
// included (a tree) with how many files are below the top, or not, with how
// many files they hold, and whether the sysop chose that.
std::string SubdirText(const AreaScan& scan, const LeftOut& uncovered, const AreaScan* tree, bool declined,
                       std::string_view area) {
  std::string text;
  if (scan.Tree) {
    text += "; subdirectories included: " + std::to_string(scan.FilesBelow) + " of these files " +
            (scan.FilesBelow == 1 ? "is" : "are") + " in " +
            Count(static_cast<std::size_t>(scan.SubdirsIncluded), "subdirectory", "subdirectories");
    if (scan.DirLinks.Count > 0)
      text += "; " + Count(scan.DirLinks.Count, "link to a directory", "links to directories") + " not followed (" +
              scan.DirLinks.Shown() + ")";
    if (scan.Unreadable.Count > 0)
      text += "; " + Count(scan.Unreadable.Count, "subdirectory", "subdirectories") + " cannot be read (" +
              scan.Unreadable.Shown() + ")";
    return text;
  }
  if (uncovered.Count == 0) return text;
  text += "; " + Count(static_cast<std::size_t>(uncovered.Count), "subdirectory", "subdirectories") +
          " not included" + (declined ? ", as no_subdirectories chooses" : "") + " (" + uncovered.Shown();
  if (tree) text += ": " + Count(tree->FilesBelow, "file", "files") + " below";
  text += ")";
  if (!declined) text += std::string("; subdirectories = ") + std::string(area) + " would include them";
  return text;
}

std::uint64_t CheckArea(const BackupConfig& config, const HostConfig& hostCfg, int area, ArchiveExt ext,
                        std::string_view baseName, const SubdirChoice& subdirs) {
  const std::string_view label = Area(area).Label;
  const std::string_view dir = AreaDirectory(config, hostCfg, area);
  const std::string_view mask = AreaMask(config, area);
  if (!DirectoryTextWhole(dir)) {  // as a run refuses it
    Say(Verdict::Problem, label, DamagedDirectoryText(area, dir));
    return 0;
  }
  const dos::PathReport report = dos::ExplainDosPath(dir.empty() ? std::string_view(".") : dir);
  // The program's own files are left out where the area is the backup directory.
  std::vector<std::string> exclude;
  const dos::PathReport backup = dos::ExplainDosPath(config.BackupPath.View());
  if (report.State == dos::PathState::Exists && report.Host == backup.Host) exclude = OwnFilePatterns(ext, baseName);
  const TreeBounds bounds = AreaTreeBounds(config, hostCfg, area, config.BackupPath.View());
  const bool recursed = AreaInSet(subdirs.Included, area);
  const AreaScan scan = recursed ? ScanAreaTree(dir, mask, exclude, bounds) : ScanArea(dir, mask, exclude);
  if (scan.Error != dos::Ok || report.State != dos::PathState::Exists) {
    std::string text = Shown(dir, report);
    if (report.State == dos::PathState::Exists) text += ": cannot be searched (DOS error " + std::to_string(scan.Error) + ")";
    Say(Verdict::Problem, label, text);
    return 0;
  }
  std::string text = Shown(dir, report) + ": " + Count(scan.Files.size(), "file matches", "files match") + " " +
                     cp437::NameToUtf8(mask) + " (" + std::to_string(scan.Bytes) + " bytes)";
  // As the run's warnings: a subdirectory another area backs up is no loss.
  std::vector<std::string> covered;
  for (int other = 1; other <= AreaCount; ++other)
    if (AreaIsEnabled(config, other))
      covered.push_back(dos::ExplainDosPath(AreaDirectory(config, hostCfg, other)).Host);
  const LeftOut uncovered = UncoveredSubdirs(report.Host, scan.Subdirs, covered);
  // What the subdirectories left out hold, seen as a tree would see them.
  AreaScan below;
  if (!recursed && uncovered.Count > 0) below = ScanAreaTree(dir, mask, exclude, bounds);
  text += SubdirText(scan, uncovered, below.Tree && below.Error == 0 ? &below : nullptr,
                     AreaInSet(subdirs.Declined, area), AreaBaseName(area));
  if (scan.Special.Count > 0)
    text += "; " + Count(scan.Special.Count, "special file", "special files") + " not included (" +
            scan.Special.Shown() + ")";
  if (scan.Unshown.Count > 0) text += "; " + UnshownText(scan.Unshown);
  Say(scan.Files.empty() ? Verdict::Note : Verdict::Ok, label, text);
  CheckReadable(label, dir, scan);
  CheckStorable(label, scan, ext);
  return scan.Bytes;
}

// The reader found, and shown to read: it lists and tests a small archive
// of known contents, and finds the fault in a damaged copy.
void CheckReader() {
  const std::string reader = dos::FindHostProgram("7z");
  if (reader.empty()) {
    Say(Verdict::Problem, "Archive reader", std::string(ReaderMissing));
    return;
  }
  const ReaderProbe probe = ProbeReader(HostChildRunner());
  ReaderReads = probe.Good;
  if (probe.Good)
    Say(Verdict::Ok, "Archive reader", "7z: " + reader + ": reads a test archive right");
  else
    Say(Verdict::Problem, "Archive reader", "7z: " + reader + ": " + probe.Cause);
}

void CheckPrograms(const BackupConfig& config, const ArchiverEntry& row, unsigned index) {
  LString<255> path = MakeLString<255>(config.ArchiverPath.View());
  path.Append(row.Program.View());
  const ProgramSearch found = SearchProgram(path.View());
  const std::string name(TrimRight(row.Name.View()));
  const int startError = found.Found() ? dos::CheckProgram(found.HostPath) : dos::Ok;
  if (found.Found() && startError == dos::InvalidFormat)
    Say(Verdict::Problem, "Archiver", name + ": " + found.HostPath +
                                          " is a DOS program, which cannot run here: clear Archiver Path (-C)");
  else if (found.Found() && startError != dos::Ok)
    Say(Verdict::Problem, "Archiver", name + ": " + found.HostPath + " may not be run (no run permission)");
  else if (found.Found())
    Say(Verdict::Ok, "Archiver", name + ": " + found.HostPath);
  else
    Say(Verdict::Problem, "Archiver", name + ": not found: " + found.Looked);

  const dos::HostArchiverName& tool = dos::HostArchiverNames[index - 1];
  const std::string host = dos::FindHostProgram(tool.Program);
  if (!host.empty())
    Say(Verdict::Ok, "Host archiver", std::string(tool.Program) + ": " + host);
  else if (tool.Package)
    Say(Verdict::Problem, "Host archiver",
        std::string(tool.Program) + " is not installed: install the Debian package " + tool.Package);
  else
    Say(Verdict::Problem, "Host archiver",
        std::string(tool.Program) + " is not installed; it is not packaged: install it from its maker");

  CheckReader();
}

void CheckBackupDir(const BackupConfig& config) {
  const std::string_view dir = config.BackupPath.View();
  const dos::PathReport r = dos::ExplainDosPath(dir);
  if (r.State == dos::PathState::Exists && r.IsDir && r.Writable)
    Say(Verdict::Ok, "Backup Directory", Shown(dir, r) + ": exists, writable");
  else if (r.State == dos::PathState::Missing && r.ParentWritable)
    Say(Verdict::Ok, "Backup Directory", Shown(dir, r) + " (will be made)");
  else if (r.State == dos::PathState::Exists && !r.IsDir && r.Special.empty())
    Say(Verdict::Problem, "Backup Directory", Shown(dir, r) + ": a file, not a directory");
  else
    Say(Verdict::Problem, "Backup Directory", Shown(dir, r));
}

// The work and carry directories of runs stopped before their clean-up,
// which the next run removes (with whatever archiver temporaries they
// hold); a living run's are not among them.
void CheckLeftovers(const BackupConfig& config) {
  const std::vector<std::string> left = FindLeftovers(InCurrentDir(config.BackupPath.View()).View());
  if (left.empty()) return;
  std::string names;
  for (const std::string& n : left) names += (names.empty() ? "" : ", ") + n;
  Say(Verdict::Note, "Leftovers", cp437::NameToUtf8(names) + ": left by a run stopped before its clean-up; the next run removes " +
                                      (left.size() == 1 ? "it" : "them"));
}

void CheckSysopLog(const HostConfig& hostCfg) {
  LString<255> path = MakeLString<255>(hostCfg.LogsPath.View());
  path.Append("Sysop.Log");
  const dos::PathReport r = dos::ExplainDosPath(path.View());
  if (dos::IsLink(path.View()))
    Say(Verdict::Problem, "Sysop.Log", Shown(path.View(), r) + ": a symbolic link: the run would stop with run-time error 5");
  else if (r.State == dos::PathState::Exists && !r.Special.empty())
    Say(Verdict::Problem, "Sysop.Log", Shown(path.View(), r) + ": the run would stop with run-time error 5");
  else if (r.State == dos::PathState::Exists && !r.IsDir && r.Writable)
    Say(Verdict::Ok, "Sysop.Log", Shown(path.View(), r) + ": found, writable");
  else if (r.State == dos::PathState::Exists && r.IsDir)
    Say(Verdict::Problem, "Sysop.Log", Shown(path.View(), r) + ": a directory, not a file");
  else  // a missing log is never made: the run would end with an error
    Say(Verdict::Problem, "Sysop.Log", Shown(path.View(), r));
}

void CheckPurge(const BackupConfig& config) {
  if (config.DaysToKeep == 0) {
    Say(Verdict::Ok, "Purge", "off (Days to Keep is 0)");
    return;
  }
  std::uint16_t year = 0, month = 0, day = 0;
  dos::GetDate(year, month, day);
  const std::vector<PurgeCandidate> old = PurgeCandidates(config, DateTimeRec{year, month, day, 0, 0, 0});
  std::string text = "dated archives older than " + std::to_string(config.DaysToKeep) + " days: ";
  if (old.empty()) text += "none to delete";
  for (std::size_t i = 0; i < old.size(); ++i) text += (i == 0 ? "would delete " : ", ") + cp437::NameToUtf8(old[i].Name);
  Say(Verdict::Ok, "Purge", text);
}

void CheckNewestArchive(const BackupConfig& config, ArchiveExt ext, std::string_view name) {
  const std::string_view dir = config.BackupPath.View();
  const LString<255> newest = NewestArchiveOf(dir, CombinedArchiveNames(dir, ext, name));
  if (newest.Empty()) {
    Say(Verdict::Note, "Newest archive", "none yet in " + cp437::NameToUtf8(dir));
    return;
  }
  if (!ReaderReads) {
    Say(Verdict::Note, "Newest archive", cp437::NameToUtf8(newest.View()) + ": not tested, no reader that reads");
    return;
  }
  const ReaderRun run = TestArchive(HostChildRunner(), newest.View());
  if (run.Good())
    Say(Verdict::Ok, "Newest archive", cp437::NameToUtf8(newest.View()) + " tests good");
  else
    Say(Verdict::Problem, "Newest archive", cp437::NameToUtf8(newest.View()) + " does not test good: " + ReaderCause(run));
}

// A run that holds the backup directory's lock now: tonight's run would
// be refused while it lasts.
void CheckRunLock(const BackupConfig& config) {
  LString<255> lock = MakeLString<255>(config.BackupPath.View());
  lock.Append(LockFileName);
  if (dos::IsLink(lock.View())) {
    Say(Verdict::Problem, "Run lock", Shown(lock.View(), dos::ExplainDosPath(lock.View())) +
                                          " is a symbolic link: a run refuses it; remove the link");
    return;
  }
  long holder = 0;
  const int err = dos::RunLockHolder(lock.View(), holder);
  if (err == dos::FileNotFound || err == dos::PathNotFound || err == dos::InvalidDrive)
    Say(Verdict::Ok, "Run lock", "no run holds " + cp437::NameToUtf8(lock.View()));
  else if (err != dos::Ok)
    Say(Verdict::Note, "Run lock", cp437::NameToUtf8(lock.View()) + " cannot be asked (DOS error " + std::to_string(err) + ")");
  else if (holder == 0)
    Say(Verdict::Ok, "Run lock", "no run holds " + cp437::NameToUtf8(lock.View()));
  else
    Say(Verdict::Problem, "Run lock",
        "a run holds " + cp437::NameToUtf8(lock.View()) +
            (holder > 0 ? " now (process " + std::to_string(holder) + ")" : " now") +
            ": another run started meanwhile is refused (exit code 33)");
}

// The room the next run needs in the backup directory at its fullest,
// against the room there is.
void CheckFreeSpace(const BackupConfig& config, std::uint64_t areaBytes, ArchiveExt ext,
                    std::string_view baseName) {
  const std::string_view dir = config.BackupPath.View();
  std::uint64_t free = 0;
  if (int err = dos::FreeSpace(dir, free)) {
    Say(Verdict::Note, "Free space", cp437::NameToUtf8(dir) + ": not measured (DOS error " + std::to_string(err) + ")");
    return;
  }
  const LString<255> newest = NewestArchiveOf(dir, CombinedArchiveNames(dir, ext, baseName));
  dos::FileStamp previous;
  if (newest.Empty() || dos::StampOf(newest.View(), previous) != dos::Ok) previous.Size = 0;
  const SpaceNeed need = EstimateSpaceNeed(areaBytes, previous.Size);
  std::string text = ShownBytes(free) + " free, the next run needs about " + ShownBytes(need.Total()) +
                     " (area archives and new combined archive of " + ShownBytes(need.Combined) + " each, " +
                     (need.FromPrevious ? "as " + cp437::NameToUtf8(LastName(newest.View())) + " is"
                                        : "the areas' files uncompressed") +
                     ", and " + ShownBytes(need.Margin) + " to spare)";
  switch (JudgeSpace(free, need)) {
    case SpaceVerdict::Short:
      Say(Verdict::Problem, "Free space", text + ": the run would fail with the disk full");
      break;
    case SpaceVerdict::Tight:
      Say(Verdict::Note, "Free space", text + ": little room to grow");
      break;
    case SpaceVerdict::Enough:
      Say(Verdict::Ok, "Free space", text);
      break;
  }
}

// How many backups the settings keep, a note for every answer.
void CheckKept(const BackupConfig& config, ArchiveExt ext, std::string_view baseName) {
  KeptSettings settings;
  settings.Dated = config.DatedBackups != 0;
  settings.DaysToKeep = config.DaysToKeep;
  settings.GivenName = baseName;
  settings.Extension = ext;
  Say(Verdict::Note, "Backups kept", KeptText(settings));
}

// qmbackup.conf and the QMB_ variables of its keys, read as a run reads
// them: a refusal here is a run that would stop before it starts.
// Returns them, or the defaults after a refusal.
Settings CheckSettings() {
  Settings settings;
  SettingsRefusal refusal;
  if (ReadRunSettings(settings, refusal)) return settings;
  Say(Verdict::Problem, "Settings", refusal.Text());
  return Settings{};
}

// The off-site place, when one is set: reachable and writable (a probe
// written there and removed), and what it holds.
void CheckOffsite() {
  Settings settings;
  SettingsRefusal refusal;
  if (!ReadRunSettings(settings, refusal) || settings.Offsite.empty()) return;
  const std::string& remote = settings.Offsite;
  const OffsiteProbe probe = ProbeOffsite(HostChildRunner(), remote);
  std::string rclone;
  for (const std::string& line : probe.LastLines) rclone = line;  // the last says most
  if (!rclone.empty()) rclone = " (rclone: " + rclone + ")";
  if (!probe.Installed) {
    Say(Verdict::Problem, "Off-site", remote + ": rclone is not installed: install the Debian package " +
                                          RclonePackage + " (apt install " + RclonePackage + ")");
  } else if (!probe.Reachable) {
    Say(Verdict::Problem, "Off-site", remote + ": cannot be reached" + rclone);
  } else if (!probe.Writable) {
    Say(Verdict::Problem, "Off-site", remote + ": reachable, but a file cannot be written there" + rclone);
  } else if (probe.LeftBehind) {
    Say(Verdict::Problem, "Off-site", remote + ": writable, but the probe " + ProbeFileName +
                                          " could not be removed there" + rclone);
  } else {
    std::string holds = !probe.Exists ? "not made yet (the first copy makes it)"
                        : probe.Archives == 0
                            ? "no archive there yet"
                            : "holds " + Count(probe.Archives, "archive", "archives") + ", the newest " +
                                  probe.Newest + " of " + dos::LocalTimeText(probe.NewestTime);
    Say(Verdict::Ok, "Off-site", remote + ": reachable and writable; " + holds);
  }
}

// One archive tested, and its members named: a row. lookedIn is the
// backup directory where a bare name was looked for first, if it was.
void CheckOneArchive(std::string_view archive, std::string_view lookedIn = {}) {
  const dos::PathReport r = dos::ExplainDosPath(archive);
  if (r.State != dos::PathState::Exists || r.IsDir || !r.Special.empty() || !r.Readable) {
    // Never handed to the reader: a FIFO would hold it for ever.
    std::string why = r.State == dos::PathState::Exists && r.IsDir ? ": a directory, not an archive" : "";
    if (r.State == dos::PathState::Missing && !lookedIn.empty())
      why = ", and not in the backup directory " + cp437::NameToUtf8(lookedIn) + " either";
    Say(Verdict::Problem, "Archive", Shown(archive, r) + why);
    return;
  }
  const std::string shown = cp437::NameToUtf8(archive) + " = " + r.Host;  // only reading matters here
  if (!ReaderReads) {
    Say(Verdict::Note, "Archive", shown + ": not tested, no reader that reads");
    return;
  }
  const ReaderRun run = TestArchive(HostChildRunner(), archive);
  if (!run.Good()) {
    Say(Verdict::Problem, "Archive", shown + ": does not test good: " + ReaderCause(run));
    return;
  }
  // Testing good is not enough: a restore must give back every member, at
  // both levels (the area archives inside it too).
  std::vector<ArchiveMember> listing;
  std::vector<SkippedMember> skipped;
  std::string cause;
  const bool looked = SkippedByRestore(archive, skipped, cause, listing);
  LeftOut members;
  for (const ArchiveMember& m : listing)
    if (!m.IsDir) members.Add(m.Name);
  std::string text = shown + ": tests good";
  if (!listing.empty() || looked)
    text += ", " + Count(members.Count, "member", "members") + (members.Count ? " (" + members.Shown() + ")" : "");
  if (!looked) {
    Say(Verdict::Problem, "Archive", text + "; but a restore cannot read it whole: " + cause);
    return;
  }
  if (!skipped.empty()) {
    LeftOut names;
    for (const SkippedMember& m : skipped) names.Add("\"" + ShownName(m.Name) + "\"");
    Say(Verdict::Problem, "Archive", text + "; but a restore would not give back " +
                                         Count(skipped.size(), "member", "members") + ": " + SkippedReasons(skipped) +
                                         " (" + names.Shown() + ")");
    return;
  }
  Say(Verdict::Ok, "Archive", text);
}

// --check ARCHIVE and --check --all: the reader, then a row for each
// archive; nothing else of the installation is looked at.
[[noreturn]] void CheckArchives(const CommandLine& line) {
  BackupConfig config{};
  std::size_t got = 0;
  const bool haveConfig = dos::ExplainDosPath(ConfigFileName).Special.empty() &&
                          dos::ReadRecord(ConfigFileName, &config, sizeof config, got) == dos::Ok && got == sizeof config;
  if (line.CheckAll && !ReadConfigRecord(ConfigFileName, ConfigFileName, &config, sizeof config)) {
    std::printf("--check --all tests the backup set of %.*s's backup directory: start where it is.\n",
                static_cast<int>(ConfigFileName.size()), ConfigFileName.data());
    Halt(ExitCheckProblems);
  }
  CheckReader();
  const std::string_view backupDir = haveConfig ? config.BackupPath.View() : std::string_view{};
  std::size_t tested = 0;
  if (line.CheckAll) {
    const std::vector<std::string> set = BackupSetArchives(backupDir);
    if (set.empty()) Say(Verdict::Note, "Archive", "none in " + cp437::NameToUtf8(backupDir));
    for (const std::string& archive : set) CheckOneArchive(archive);
    tested = set.size();
  } else {
    const LString<255> archive = ArchiveOfArgument(line.CheckArchive, backupDir);
    const bool bare = line.CheckArchive.find_first_of("/\\:") == std::string::npos;
    CheckOneArchive(archive.View(), bare ? backupDir : std::string_view{});
    tested = 1;
  }
  if (Problems == 0) {
    const std::string what = tested == 0   ? "no archive to test"
                             : tested == 1 ? "the archive tests good"
                                           : std::to_string(tested) + " archives test good";
    std::printf("All clear: %s.\n", what.c_str());
    Halt(0);
  }
  std::printf("%d %s.\n", Problems, Problems == 1 ? "problem" : "problems");
  Halt(ExitCheckProblems);
}

}  // namespace

void CheckRun(const CommandLine& line) {
  if (line.CheckAll || !line.CheckArchive.empty()) CheckArchives(line);
  BackupConfig config{};
  if (!ReadConfigRecord(ConfigFileName, ConfigFileName, &config, sizeof config)) {
    std::printf("Run QMBACKUP -C to create %.*s in this directory, or start from the one that holds it.\n",
                static_cast<int>(ConfigFileName.size()), ConfigFileName.data());
    Halt(ExitCheckProblems);
  }
  LString<255> hostFile = MakeLString<255>(config.HostPath.View());
  hostFile.Append("Config.Qm");
  HostConfig hostCfg{};
  const bool haveHost = ReadConfigRecord("Config.Qm", hostFile.View(), &hostCfg, sizeof hostCfg);

  const unsigned index = line.Archiver != 0 ? line.Archiver : config.ArchiverIndex;
  ArchiverTable table;
  InitArchiverTable(table);
  ArchiveExt ext;
  std::string baseName;
  if (!ValidArchiverIndex(index)) {
    Say(Verdict::Problem, "Archiver", std::string(ConfigFileName) + " names archiver " + std::to_string(index) +
                                          ", which is not one of 1 to 4: choose one with QMBACKUP -C");
  } else {
    ext = ArchiveExt(ArchiverRow(table, index));
  }
  const Settings settings = CheckSettings();
  const SubdirChoice subdirs{settings.Subdirectories, settings.NoSubdirectories};
  if (line.NameGiven && !line.Name.Empty()) {
    baseName = std::string(line.Name.View());
    if (const char* problem = OverrideNameProblem(line.Name.View()))
      Say(Verdict::Problem, "Archive name", cp437::NameToUtf8(baseName) + " given with -B cannot be used: " + problem);
  }

  std::uint64_t areaBytes = 0;
  for (int area = 1; area <= AreaCount; ++area) {
    if (!AreaIsEnabled(config, area)) {
      // An extra path that is set but names no directory is passed over by a run without a word.
      const std::string_view extra = area > HostAreaCount ? AreaDirectory(config, hostCfg, area) : std::string_view{};
      if (!extra.empty())
        Say(Verdict::Note, Area(area).Label, Shown(extra, dos::ExplainDosPath(extra)) + "; skipped, as a run skips it");
      continue;
    }
    if (!haveHost && area != static_cast<int>(BackupArea::Main) && area <= HostAreaCount) {
      Say(Verdict::Problem, Area(area).Label, "unknown: Config.Qm could not be read");
      continue;
    }
    areaBytes += CheckArea(config, hostCfg, area, ext, baseName, subdirs);
  }
  if (ValidArchiverIndex(index)) CheckPrograms(config, ArchiverRow(table, index), index);
  CheckBackupDir(config);
  CheckRunLock(config);
  if (ValidArchiverIndex(index)) CheckFreeSpace(config, areaBytes, ext, baseName);
  CheckLeftovers(config);
  if (haveHost) CheckSysopLog(hostCfg);
  CheckPurge(config);
  if (ValidArchiverIndex(index)) CheckKept(config, ext, baseName);
  if (ValidArchiverIndex(index)) CheckNewestArchive(config, ext, baseName);
  CheckOffsite();

  if (Problems == 0) {
    std::printf("All clear: a backup run would find everything it needs.\n");
    Halt(0);
  }
  std::printf("%d %s: a backup run would not be clean.\n", Problems, Problems == 1 ? "problem" : "problems");
  Halt(ExitCheckProblems);
}
