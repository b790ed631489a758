// SPDX-License-Identifier: MIT
// restore.cpp: a combined archive unpacked into a directory of its own.
//
// The same reader that checks the backups (7-Zip) does the unpacking, so a
// restore needs none of the archivers. Every archive is listed first and
// its names checked before anything is extracted, and only the members that
// passed are named to the reader: a crafted archive cannot write outside
// the target through "..", an absolute name or a link. The target must be
// empty or new, so nothing there is overwritten and no entry planted in it
// can redirect a write; the installation itself is never touched.
#include "run/restore.h"

#include <cstdint>
#include <vector>

#include "config/backup_area.h"
#include "backup/child_runner.h"
#include "backup/newest_archive.h"
#include "backup/restorable_name.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "console/run_output.h"
#include "console/text_helpers.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

[[noreturn]] void Refuse(const std::string& what, std::string_view hint) {
  RunLine(LineKind::Failure, "Nothing was restored: " + what);
  if (!hint.empty()) RunLine(LineKind::Failure, hint);
  Halt(ExitRestoreRefused);
}

// A path as typed on the Linux command line: "X:..." is a DOS path, any
// other one a Linux path (relative to the working directory), usable also
// where the drive map does not reach.
bool ToDosPath(const std::string& typed, LString<255>& dosPath) {
  if (typed.size() >= 2 && typed[1] == ':') {
    dosPath.Assign(typed);
    return dosPath.Length() == typed.size();
  }
  return dos::MapHostPath(typed, dosPath);
}

LString<255> Joined(std::string_view dir, std::string_view name) {
  LString<255> path = MakeLString<255>(dir);
  if (!path.Empty() && path.View().back() != '\\' && path.View().back() != ':') path.Append('\\');
  path.Append(name);
  return path;
}

// The newest combined archive of the configured backup directory: this
// archiver's {QMBackup}.{ext} (or -B's name) and, without -B, the dated
// archives, by time stamp. Symlinks are not backups of this program.
LString<255> NewestCombined(const CommandLine& line) {
  LoadConfig("QmBackup.Cfg");
  const unsigned index = line.Archiver != 0 ? line.Archiver : Config.ArchiverIndex;
  if (!ValidArchiverIndex(index))
    Refuse("QmBackup.Cfg names archiver " + std::to_string(index) + ", which is not one of 1 to 4.",
           "Name one with -A ZIP, ARJ, LHA or RAR.");
  ArchiverTable table;
  InitArchiverTable(table);
  const ArchiveExt ext(ArchiverRow(table, index));
  const std::string_view dir = Config.BackupPath.View();

  const std::vector<std::string> names =
      CombinedArchiveNames(dir, ext, line.NameGiven ? line.Name.View() : std::string_view{});
  const LString<255> newest = NewestArchiveOf(dir, names);
  if (newest.Empty())
    Refuse("no combined archive " + (line.NameGiven && !line.Name.Empty() ? names.front() : UsualArchiveName(ext) + " or " + DatedArchivesShown(ext)) +
               " in " + HostPathText(dir) + ".",
           "Name the archive to restore: qmbackup --restore DIR ARCHIVE");
  return newest;
}

// What the reader said about an archive it could not read: its lines from
// the first error on (they name the cause), else its last line.
void SayReaderFailure(std::string_view archive, const ReaderRun& run) {
  std::string_view said = run.LastLines;
  const std::size_t error = said.find("ERROR");
  if (error != std::string_view::npos && (error == 0 || said[error - 1] == '\n')) {
    said = said.substr(error);
  } else {
    while (!said.empty() && said.back() == '\n') said.remove_suffix(1);
    const std::size_t nl = said.rfind('\n');
    said = said.substr(nl == std::string_view::npos ? 0 : nl + 1);
  }
  std::string text;
  for (char c : said) text += c == '\n' ? ' ' : c;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty()) RunLine(LineKind::Failure, HostPathText(archive) + ": 7z: " + text);
}

// The members of an archive that may be written, each unsafe one named in
// a warning. Directories are left to the reader, which makes them for the
// files below them.
bool SafeMembers(std::string_view archive, std::vector<ArchiveMember>& safe, bool& allSafe) {
  std::vector<ArchiveMember> members;
  const ReaderRun run = ListArchive(HostChildRunner(), archive, members);
  if (run.Status == ReaderStatus::NoReader) Refuse(std::string(ReaderMissing) + ".", {});
  if (!run.Good()) {
    SayReaderFailure(archive, run);
    return false;
  }
  allSafe = true;
  for (ArchiveMember& m : members) {
    if (const char* reason = UnsafeMemberReason(m)) {
      RunLine(LineKind::Warning, "Skipped \"" + m.Name + "\" in " + HostPathText(archive) + ": " + reason + ".");
      allSafe = false;
      continue;
    }
    if (!m.IsDir) safe.push_back(std::move(m));
  }
  return true;
}

// Extract the given members into dir: all of them in one go when the
// archive held nothing unsafe, else only those named.
bool ExtractMembers(std::string_view archive, std::string_view dir, const std::vector<ArchiveMember>& members,
                    bool all) {
  std::vector<std::string> names;
  if (!all)
    for (const ArchiveMember& m : members) names.push_back(m.Name);
  if (!all && names.empty()) return true;
  const ReaderRun run = ExtractArchive(HostChildRunner(), archive, dir, names);
  if (!run.Good()) SayReaderFailure(archive, run);
  return run.Good();
}

}  // namespace

const char* UnsafeMemberReason(const ArchiveMember& member) {
  if (member.IsLink) return "it is a symbolic link";
  return RefusedMemberName(member.Name);
}

std::string_view AreaFolderOf(std::string_view memberName) {
  const int area = AreaOfAnyArchiveName(memberName);
  return area == 0 ? std::string_view{} : AreaBaseName(area);
}

void RestoreRun(const CommandLine& line) {
  LString<255> target{}, archive{};
  if (!ToDosPath(line.RestoreDir, target))
    Refuse("the directory " + line.RestoreDir + " cannot be named in the drive map.", {});
  if (line.RestoreArchive.empty()) {
    archive = NewestCombined(line);
  } else if (!ToDosPath(line.RestoreArchive, archive) || !FileExists(archive.View())) {
    Refuse("the archive " + line.RestoreArchive + " does not exist.", {});
  }

  // The target: missing, or an empty directory. Its parent must exist.
  bool empty = false;
  if (DirExists(target.View())) {
    if (dos::DirIsEmpty(target.View(), empty) != dos::Ok || !empty)
      Refuse(HostPathText(target.View()) + " is not empty.",
             "Restore into a new or empty directory; nothing already there is overwritten.");
  } else if (FileExists(target.View()) || dos::IsLink(target.View())) {
    Refuse(HostPathText(target.View()) + " is not a directory.", "Restore into a new or empty directory.");
  }

  // Everything is listed and checked before the first byte is written.
  std::vector<ArchiveMember> members;
  bool allSafe = true;
  if (!SafeMembers(archive.View(), members, allSafe))
    Refuse(HostPathText(archive.View()) + " cannot be read as an archive.", {});
  std::vector<ArchiveMember> areas;
  for (ArchiveMember& m : members) {
    if (AreaFolderOf(m.Name).empty()) {
      RunLine(LineKind::Warning, "Skipped \"" + m.Name + "\" in " + HostPathText(archive.View()) + ": it is no area archive.");
      continue;
    }
    areas.push_back(std::move(m));
  }
  if (areas.empty()) Refuse(HostPathText(archive.View()) + " holds no area archive.", {});

  dos::MakeNewFilesPrivate();  // restored files hold the user records
  if (!DirExists(target.View()) && dos::MakeDir(target.View()) != dos::Ok)
    Refuse(HostPathText(target.View()) + " cannot be made.", "Check that its parent directory exists and may be written.");
  RunLine(LineKind::Info, "Restoring " + HostPathText(archive.View()) + " into " + HostPathText(target.View()));

  // The area archives land in the empty target first, each beside the
  // folder its files go to, and are removed once unpacked.
  bool whole = ExtractMembers(archive.View(), target.View(), areas, false);
  for (const ArchiveMember& area : areas) {
    const LString<255> inner = Joined(target.View(), area.Name);
    const std::string folderName(AreaFolderOf(area.Name));
    const LString<255> folder = Joined(target.View(), folderName);
    std::vector<ArchiveMember> files;
    bool areaSafe = true;
    bool ok = FileExists(inner.View()) && SafeMembers(inner.View(), files, areaSafe) &&
              (DirExists(folder.View()) || dos::MakeDir(folder.View()) == dos::Ok) &&
              ExtractMembers(inner.View(), folder.View(), files, areaSafe);
    if (FileExists(inner.View())) dos::EraseFile(inner.View());
    if (ok) {
      RunLine(LineKind::Info, "Restored " + folderName + ": " + std::to_string(files.size()) +
                                  (files.size() == 1 ? " file in " : " files in ") + HostPathText(folder.View()));
    } else {
      RunLine(LineKind::Failure, folderName + ": " + area.Name + " could not be read whole");
      whole = false;
    }
  }
  if (!whole) {
    RunLine(LineKind::Failure, "The restore is incomplete: see the lines above.");
    Halt(ExitRestoreIncomplete);
  }
  Halt(0);
}
