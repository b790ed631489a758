// SPDX-License-Identifier: MIT
// list_run.cpp: the backup set and an archive's areas and files, as
// plain aligned lines.
//
// The set is the one the purge, the restore and the check see
// (BackupSetArchives); each archive's areas are its members that are area
// archives. An area archive sits inside the combined one, so to list its
// files it is first extracted, alone, into a private temporary directory
// (mode 0700, under TMPDIR or /tmp) and removed with it at once: nothing
// is written in the backup directory or anywhere else.
#include "run/list_run.h"

#include <cstdio>

#include "backup/archive_reader.h"
#include "backup/child_runner.h"
#include "backup/newest_archive.h"
#include "backup/reader_cause.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "console/run_output.h"
#include "maint/purge.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "platform/dos_temp.h"
#include "platform/path_helpers.h"
#include "run/archive_argument.h"
#include "run/restore.h"
#include "run/restore_skips.h"
#include "run/run_result.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

// Ends the process with ExitListProblem, so callers need no return after it and may treat what
// they tested as settled. The hint is a second failure line, left out when empty.
[[noreturn]] void Fail(const std::string& what, std::string_view hint = {}) {
  RunLine(LineKind::Failure, what);
  if (!hint.empty()) RunLine(LineKind::Failure, hint);
  Halt(ExitListProblem);
}

// Keeps the last two decimal digits with a leading zero: 7 gives "07", 30 gives "30".
std::string Two(unsigned n) { return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10); }

// "2026-12-25 02:30" of a packed DOS time stamp.
std::string MinuteText(std::uint32_t packed) {
  const DateTimeRec t = UnpackDosTime(packed);
  return std::to_string(t.Year) + "-" + Two(t.Month) + "-" + Two(t.Day) + " " + Two(t.Hour) + ":" + Two(t.Min);
}

// The members of an archive that are area archives, in stored order.
bool AreaMembers(std::string_view archive, std::vector<ArchiveMember>& areas, std::string& cause) {
  // Members are gathered locally and areas is only appended to after a good read, so on false it
  // is as the caller passed it and cause says why.
  std::vector<ArchiveMember> members;
  const ReaderRun run = ListArchive(HostChildRunner(), archive, members);
  // Without a reader no archive could be listed, so this ends the whole run instead of being
  // reported as one archive's cause.
  if (run.Status == ReaderStatus::NoReader) Fail(std::string(ReaderMissing) + ".");
  if (!run.Good()) {
    cause = ReaderCause(run);
    return false;
  }
  // A directory or link is left out even when its name maps to an area folder.
  for (ArchiveMember& m : members)
    if (!m.IsDir && !m.IsLink && !AreaFolderOf(m.Name).empty()) areas.push_back(std::move(m));
  return true;
}

std::string AreaNames(const std::vector<ArchiveMember>& areas) {
  std::string text;
  for (const ArchiveMember& a : areas) {
    if (!text.empty()) text += ' ';
    text += AreaFolderOf(a.Name);
  }
  return text.empty() ? "(no area)" : text;
}

// The archive at path (found as rec) in the --json result, to be filled.
ListedArchive& Listed(const std::string& path, const dos::SearchRec& rec) {
  // The entry is added before its areas are known, and the caller fills it through the returned
  // reference. Callers finish with that reference before adding another entry, since growing the
  // list may move the earlier ones.
  ListedArchive a;
  a.Name = cp437::NameToUtf8(rec.Name.View());
  a.Path = HostPathText(path);
  a.Modified = MinuteText(rec.Time);
  a.Size = rec.Size;
  return RunResult().Listed.emplace_back(std::move(a));
}

// filesListed tells an area whose files were looked for from one merely named, as an empty Files
// list alone would look the same for both.
ListedArea ListedAreaOf(const ArchiveMember& member, bool filesListed) {
  ListedArea area;
  area.Name = std::string(AreaFolderOf(member.Name));
  area.Member = member.Name;
  area.FilesListed = filesListed;
  return area;
}

// The numbers in right are column indexes counted from 0, so {2} right-aligns the third column.
void Print(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& right) {
  for (const std::string& row : AlignedRows(rows, right)) std::printf("%s\n", row.c_str());
}

[[noreturn]] void ListSet(const CommandLine& line) {
  LoadConfig(ConfigFileName);  // missing: the run's own notice, exit 1
  (void)line;
  const std::string_view dir = Config.BackupPath.View();
  const std::vector<std::string> set = BackupSetArchives(dir);
  // An empty backup set is a valid answer, not a problem: exit code 0.
  if (set.empty()) {
    std::printf("No backups in %s yet.\n", HostPathText(dir).c_str());
    Halt(0);
  }
  std::printf("Backups in %s, newest first:\n", HostPathText(dir).c_str());
  std::vector<std::vector<std::string>> rows{{"Name", "Time", "Bytes", "Areas"}};
  bool problem = false;
  for (const std::string& path : set) {
    dos::SearchRec rec;
    if (dos::FindFirst(path, 0, rec) != dos::Ok) continue;  // gone meanwhile
    std::vector<ArchiveMember> areas;
    std::string cause;
    const bool read = AreaMembers(path, areas, cause);
    // One unreadable archive does not stop the listing. It gets its row with the cause, and the
    // flag stays set through later good reads so that the exit code still tells of it.
    problem = problem || !read;
    rows.push_back({cp437::NameToUtf8(rec.Name.View()), MinuteText(rec.Time), std::to_string(rec.Size),
                    read ? AreaNames(areas) : "cannot be read: " + cause});
    ListedArchive& listed = Listed(path, rec);
    if (!read) listed.Cause = cause;
    for (const ArchiveMember& a : areas) listed.Areas.push_back(ListedAreaOf(a, false));
  }
  // Rows are held back until the whole set is read, because the column widths depend on every row.
  Print(rows, {2});
  Halt(problem ? ExitListProblem : 0);
}

// ARCHIVE as typed, a name looked for in the backup directory first when
// QmBackup.Cfg is at hand.
LString<255> ArchiveOfTyped(const std::string& typed) {
  std::string_view backupDir;
  // Anything holding a slash, backslash or colon is taken as a path and needs no configuration.
  // The file's existence is tested first because LoadConfig ends the process when it is missing; a
  // bare name is then resolved with an empty backup directory.
  if (typed.find_first_of("/\\:") == std::string::npos && FileExists(ConfigFileName)) {
    LoadConfig(ConfigFileName);
    backupDir = Config.BackupPath.View();
  }
  return ArchiveOfArgument(typed, backupDir);
}

// A private directory for the area archives being read.
LString<255> TempPlace() {
  LString<255> tmp{}, base{};
  if (!dos::GetEnv("TMPDIR", tmp) || tmp.Empty()) tmp.Assign("/tmp");
  LString<255> made{};
  // TMPDIR is a Linux path, so it is mapped to a DOS path before the directory is made. Fail does
  // not return, so a returned path always names a directory that was made.
  if (!dos::MapHostPath(std::string(tmp.View()), base) || dos::MakeTempDir(base.View(), "qmb-list.", made) != dos::Ok)
    Fail("The area archives cannot be read: no private directory can be made in " + std::string(tmp.View()) + ".",
         "Set TMPDIR to a directory you may write.");
  return made;
}

[[noreturn]] void ListOne(const CommandLine& line) {
  const LString<255> archive = ArchiveOfTyped(line.ListArchive);
  const dos::PathReport report = dos::ExplainDosPath(archive.View());
  // Directories and special files are turned away before the reader is started; opening a FIFO,
  // for one, could wait forever for a writer.
  if (report.State != dos::PathState::Exists || report.IsDir || !report.Special.empty())
    Fail("Nothing to list: " + (report.State == dos::PathState::Exists ? report.Host + ": not an archive" : report.Text()) + ".");
  dos::SearchRec rec;
  if (dos::FindFirst(archive.View(), 0, rec) != dos::Ok) Fail("Nothing to list: " + report.Text() + ".");
  std::vector<ArchiveMember> areas;
  std::string cause;
  if (!AreaMembers(archive.View(), areas, cause)) Fail(report.Host + " cannot be read as an archive: " + cause + ".");
  ListedArchive& listed = Listed(std::string(archive.View()), rec);
  // One entry per area in the same order as areas, which the loop below relies on when it pairs
  // areas[n] with listed.Areas[n].
  for (const ArchiveMember& a : areas) listed.Areas.push_back(ListedAreaOf(a, true));
  std::printf("%s: %s, %llu bytes, %zu %s\n", report.Host.c_str(), MinuteText(rec.Time).c_str(),
              static_cast<unsigned long long>(rec.Size), areas.size(), areas.size() == 1 ? "area" : "areas");
  // Leaves before a temporary directory is made, as there is nothing to extract.
  if (areas.empty()) Halt(0);

  // From here to RemoveTempDir a failure is recorded and the loop goes on; calling Fail would end
  // the process before the directory is removed.
  const LString<255> temp = TempPlace();
  std::vector<std::vector<std::string>> rows{{"Area", "Name", "Bytes", "Time"}};
  bool problem = false;
  for (std::size_t n = 0; n < areas.size(); ++n) {
    const ArchiveMember& area = areas[n];
    ListedArea& listedArea = listed.Areas[n];
    const std::string folder(AreaFolderOf(area.Name));
    LString<255> inner = temp;
    inner.Append('\\');
    inner.Append(area.Name);
    std::vector<ArchiveMember> files;
    ReaderRun run = ExtractArchive(HostChildRunner(), archive.View(), temp.View(), {area.Name});
    // The second step runs only when the extraction was good, and run then holds its outcome, so
    // the single test below covers both steps.
    if (run.Good()) run = ListArchive(HostChildRunner(), inner.View(), files);
    // Erased before the outcome is looked at, so a partly extracted archive goes too and at most
    // one area's archive is kept at a time. The link test covers a link whose target does not
    // exist.
    if (FileExists(inner.View()) || dos::IsLink(inner.View())) dos::EraseFile(inner.View());
    if (!run.Good()) {
      rows.push_back({folder, area.Name + " cannot be read: " + ReaderCause(run), "", ""});
      listedArea.Cause = ReaderCause(run);
      problem = true;
      continue;
    }
    // Counts the rows written, not the members: an area holding only directories still gets its
    // "(no files)" row.
    std::size_t shown = 0;
    for (const ArchiveMember& f : files) {
      if (f.IsDir) continue;
      rows.push_back({folder, f.Name, f.IsLink ? "link" : std::to_string(f.Size), f.Modified.empty() ? "-" : f.Modified});
      listedArea.Files.push_back({f.Name, f.Modified, f.Size, f.IsLink});
      ++shown;
    }
    if (shown == 0) rows.push_back({folder, "(no files)", "", ""});
  }
  dos::RemoveTempDir(temp.View());
  Print(rows, {2});
  Halt(problem ? ExitListProblem : 0);
}

}  // namespace

// Two passes: the first finds the widest cell of each column, the second pads to it with two
// blanks between columns. With column 1 right-aligned, {"A", "10"} and {"BCD", "5"} have widths 3
// and 2 and give "A    10" and "BCD   5".
std::vector<std::string> AlignedRows(const std::vector<std::vector<std::string>>& rows,
                                     const std::vector<int>& rightAligned) {
  std::vector<std::size_t> width;
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Rows may differ in length; the widths grow by one column whenever a longer row reaches a
      // new one.
      if (width.size() <= c) width.push_back(0);
      width[c] = std::max(width[c], row[c].size());
    }
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string text;
    for (std::size_t c = 0; c < row.size(); ++c) {
      bool right = false;
      for (int r : rightAligned) right = right || static_cast<std::size_t>(r) == c;
      const std::string pad(width[c] - row[c].size(), ' ');
      if (c != 0) text += "  ";
      text += right ? pad + row[c] : row[c] + pad;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(std::move(text));
  }
  return lines;
}

void ListRun(const CommandLine& line) {
  // ListSet does not return, so ListOne is reached only with an archive named.
  if (line.ListArchive.empty()) ListSet(line);
  ListOne(line);
}
