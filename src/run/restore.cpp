// SPDX-License-Identifier: MIT
// restore.cpp: a combined archive unpacked into a directory of its own.
//
// The same reader that checks the backups (7-Zip) does the unpacking, so a
// restore needs none of the archivers. Every archive is listed first and
// its names checked before anything of it is extracted, and only the
// members that passed are named to the reader: a crafted archive cannot
// write outside the target through "..", an absolute name or a link. What
// the reader then wrote is looked at entry by entry, since a reader given
// one name extracts every member of that name: a link it made is removed,
// a file of another size than stored (cut off by a full disk) is removed
// and named, so is one that does not read back whole (the reader writes a
// member whose checksum does not match), and the count is of the files on
// disk. The target must be
// empty or new, and named whole by the DOS view, so nothing there is
// overwritten, nothing lands under a cut or changed name, and no entry
// planted in it can redirect a write; the installation is never touched.
// What it would not write (restore_skips.h) is counted on the last line
// and in the exit code, so that a restore that gave back less than the
// archive holds never passes for a whole one.
#include "run/restore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "config/backup_area.h"
#include "backup/child_runner.h"
#include "backup/newest_archive.h"
#include "backup/reader_cause.h"
#include "backup/restorable_name.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "console/run_output.h"
#include "console/text_helpers.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "platform/dos_temp.h"
#include "platform/process_exit.h"
#include "platform/dos_tree.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "run/restore_skips.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"

namespace {

// The private directory the area archives are unpacked into, removed on
// every way out (Ctrl-C, a signal, a refusal), so that no area archive is
// ever left among the restored files.
LString<255> AreaTemp{};
dos::ExitProcFn PreviousExitProc = nullptr;

void RemoveAreaTemp() {
  dos::SetExitProc(PreviousExitProc);
  if (!AreaTemp.Empty()) dos::RemoveTree(AreaTemp.View());
  AreaTemp.Assign("");
}

[[noreturn]] void Refuse(const std::string& what, std::string_view hint) {
  RunLine(LineKind::Failure, "Nothing was restored: " + what);
  if (!hint.empty()) RunLine(LineKind::Failure, hint);
  Halt(ExitRestoreRefused);
}

// The longest name a restore puts below DIR in the DOS view: an area
// archive ("Extra1.Zip") with its separator.
constexpr std::size_t RoomBelowTarget = 11;

// Why a path cannot be used.
struct PathTrouble {
  std::string Why;
  bool Above = false;      // the trouble is above the path: its parent is missing or a file
  std::string MakeFirst;   // the missing parent's Linux path, for "mkdir -p"; empty for a file
};

// When the directory that would hold dosPath (a full DOS path) is not
// there: the nearest one missing above it, or a file in its place.
bool ParentMissing(std::string_view dosPath, PathTrouble& trouble) {
  const std::size_t cut = dosPath.find_last_of('\\');
  if (cut == std::string_view::npos || cut < 2) return false;
  const std::string parent(dosPath.substr(0, cut == 2 && dosPath[1] == ':' ? 3 : cut));  // "C:\" for the root
  const dos::PathReport r = dos::ExplainDosPath(parent);
  if (r.State == dos::PathState::Missing) {
    trouble.Why = "the directory " + r.Blocker + " does not exist";
    trouble.MakeFirst = r.Host;
  } else if (r.State == dos::PathState::NotDirectory || (r.State == dos::PathState::Exists && !r.IsDir)) {
    trouble.Why = (r.Blocker.empty() ? r.Host : r.Blocker) + " is a file, not a directory";
  } else {
    return false;  // there, or a trouble the checks after this one name
  }
  trouble.Above = true;
  return true;
}

// A path as typed on the Linux command line: "X:..." is a DOS path, any
// other one a Linux path (relative to the working directory), usable also
// where the drive map does not reach. False when the DOS view cannot name
// it whole (cut at 255 characters, a name DOS would change) or the
// directory that would hold it is missing, with why.
bool ToDosPath(const std::string& typed, LString<255>& dosPath, PathTrouble& trouble) {
  std::string& why = trouble.Why;
  if (typed.size() >= 2 && typed[1] == ':') {
    dosPath.Assign(typed);
    if (dosPath.Length() != typed.size()) {
      why = "it is too long for the DOS view (a DOS path holds 255 characters)";
      return false;
    }
    return !ParentMissing(dosPath.View(), trouble);
  }
  if (!dos::MapHostPath(typed, dosPath)) {
    why = "no drive letter is left to name it";
    return false;
  }
  if (dosPath.Length() >= 255) {
    why = "it is too long for the DOS view (a DOS path holds 255 characters)";
    return false;
  }
  if (ParentMissing(dosPath.View(), trouble)) return false;
  if (!dos::NamesHostPath(dosPath.View(), typed)) {
    why = "in the DOS view " + cp437::NameToUtf8(dosPath.View()) + " names " + HostPathText(dosPath.View()) +
          " (DOS drops trailing dots and blanks, and finds names in any case)";
    return false;
  }
  return true;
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
  // Missing or unreadable, it stops here with a run's own notice.
  LoadConfig(ConfigFileName);
  const BackupConfig& config = Config;
  const unsigned index = line.Archiver != 0 ? line.Archiver : config.ArchiverIndex;
  if (!ValidArchiverIndex(index))
    Refuse(std::string(ConfigFileName) + " names archiver " + std::to_string(index) + ", which is not one of 1 to 4.",
           "Name one with -A ZIP, ARJ, LHA or RAR.");
  ArchiverTable table;
  InitArchiverTable(table);
  const ArchiveExt ext(ArchiverRow(table, index));
  const std::string_view dir = config.BackupPath.View();

  const std::vector<std::string> names =
      CombinedArchiveNames(dir, ext, line.NameGiven ? line.Name.View() : std::string_view{});
  const LString<255> newest = NewestArchiveOf(dir, names);
  if (newest.Empty())
    Refuse("no combined archive " + (line.NameGiven && !line.Name.Empty() ? names.front() : UsualArchiveName(ext) + " or " + DatedArchivesShown(ext)) +
               " in " + HostPathText(dir) + ".",
           "Name the archive to restore: qmbackup --restore DIR ARCHIVE");
  return newest;
}

// How the archive is named in the lines about it, where the members a
// restore leaves out are counted, and which count.
struct SkipCount {
  std::string Shown;  // "/srv/backups/QMBackup.Zip", "Main.Zip of /srv/backups/QMBackup.Zip"
  bool Combined = false;
  std::function<bool(const ArchiveMember&)> Asked;  // empty: all of them
  std::string Prefix;
  std::vector<SkippedMember>& Skipped;
};

// What the reader met in an archive it could not read, in a few words.
void SayReaderFailure(const std::string& shown, const ReaderRun& run) {
  RunLine(LineKind::Failure, shown + ": " + ReaderCause(run));
}

// The members of an archive that may be written, each unsafe one named in
// a warning. Directories are left to the reader, which makes them for the
// files below them. What a restore leaves out of those asked for goes
// into skips.Skipped.
bool SafeMembers(std::string_view archive, std::vector<ArchiveMember>& safe, bool& allSafe,
                 const SkipCount& skips, std::vector<ArchiveMember>* links = nullptr) {
  std::vector<ArchiveMember> members;
  const ReaderRun run = ListArchive(HostChildRunner(), archive, members);
  if (run.Status == ReaderStatus::NoReader) Refuse(std::string(ReaderMissing) + ".", {});
  if (!run.Good()) {
    SayReaderFailure(skips.Shown, run);
    return false;
  }
  AddSkippedMembers(members, skips.Combined, skips.Asked, skips.Prefix, skips.Skipped);
  allSafe = true;
  for (ArchiveMember& m : members) {
    if (const char* reason = UnsafeMemberReason(m)) {
      RunLine(LineKind::Warning, "Skipped \"" + m.Name + "\" in " + skips.Shown + ": " + reason + ".");
      allSafe = false;
      if (links && m.IsLink) links->push_back(m);
      continue;
    }
    if (!m.IsDir) safe.push_back(std::move(m));
  }
  return true;
}

// Extract the given members into dir: all of them in one go when all is
// set, else only those named (each name once).
bool ExtractMembers(std::string_view archive, const std::string& shown, std::string_view dir,
                    const std::vector<ArchiveMember>& members, bool all) {
  std::vector<std::string> names;
  if (!all) {
    for (const ArchiveMember& m : members) names.push_back(m.Name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    if (names.empty()) return true;
  }
  const ReaderRun run = ExtractArchive(HostChildRunner(), archive, dir, names);
  if (!run.Good()) SayReaderFailure(shown, run);
  return run.Good();
}

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string AreaList(const std::vector<ArchiveMember>& areas) {
  std::string text;
  for (const ArchiveMember& a : areas) {
    if (!text.empty()) text += ", ";
    text += AreaFolderOf(a.Name);
  }
  return text;
}

// Each name stored more than once among members, named in a warning: the
// reader writes them over one another and one file stays.
void SayDuplicates(const std::string& shown, const std::vector<ArchiveMember>& members) {
  std::map<std::string, int> seen;
  for (const ArchiveMember& m : members) ++seen[m.Name];
  for (const auto& [name, count] : seen)
    if (count > 1)
      RunLine(LineKind::Warning, "\"" + name + "\" is stored " + std::to_string(count) + " times in " +
                                     shown + ": one file of that name is restored.");
}

// Members names[first, last) of inner taken out again into folder
// together; a group that fails is split in two, down to the one member,
// which is then removed and named.
void Reread(std::string_view inner, const std::string& shown, std::string_view folder,
            const std::vector<std::string>& names, std::size_t first, std::size_t last) {
  if (first >= last) return;
  const std::vector<std::string> group(names.begin() + static_cast<std::ptrdiff_t>(first),
                                       names.begin() + static_cast<std::ptrdiff_t>(last));
  const ReaderRun run = ExtractArchive(HostChildRunner(), inner, folder, group);
  if (run.Good()) return;
  if (last - first > 1) {
    const std::size_t middle = first + (last - first) / 2;
    Reread(inner, shown, folder, names, first, middle);
    Reread(inner, shown, folder, names, middle, last);
    return;
  }
  dos::RemoveTreeEntry(folder, names[first]);
  RunLine(LineKind::Failure, "\"" + names[first] + "\" in " + shown + " is not restored: " + ReaderCause(run) + ".");
}

// After an extraction of an area archive that failed, what the reader
// wrote may hold a file whose checksum did not match: it writes such a
// member out all the same. The members are taken out again in groups,
// a failing group halved until the member that fails is found, and that
// one is removed and named, so that no damaged file stays among the
// restored ones or is counted with them. Run only on that failure: a few
// reader runs for each damaged member. A file of another size than
// stored, or none, is left to TidyFolder, which names it.
void RemoveUnreadable(std::string_view inner, const std::string& shown, std::string_view folder,
                      const std::vector<ArchiveMember>& wanted) {
  std::vector<dos::TreeEntry> onDisk;
  if (dos::ListTree(folder, onDisk) != dos::Ok) return;
  std::map<std::string_view, std::uint64_t> written;
  for (const dos::TreeEntry& e : onDisk)
    if (e.Kind == dos::TreeKind::File) written[e.Name] = e.Size;
  std::vector<std::string> names;
  for (const ArchiveMember& m : wanted) {
    const auto it = written.find(m.Name);
    if (it != written.end() && it->second == m.Size) names.push_back(m.Name);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  constexpr std::size_t GroupSize = 512;  // names a reader run is given at most
  for (std::size_t first = 0; first < names.size(); first += GroupSize)
    Reread(inner, shown, folder, names, first, std::min(names.size(), first + GroupSize));
}

// Looks at what the reader wrote into folder against the wanted members,
// removes what may not stay and says so; sets the kept files' modes. kept
// is the count of files restored; false when a wanted one is not among them.
bool TidyFolder(std::string_view folder, const std::vector<ArchiveMember>& wanted, const std::vector<ArchiveMember>& links,
                std::size_t& kept) {
  kept = 0;
  std::vector<dos::TreeEntry> onDisk;
  if (dos::ListTree(folder, onDisk) != dos::Ok) return false;
  const FolderCheck check = CheckFolder(onDisk, wanted);
  bool whole = true;
  const std::string where = HostPathText(folder);
  for (const std::string& name : check.Links) {
    dos::RemoveTreeEntry(folder, name);
    RunLine(LineKind::Warning, "Removed \"" + name + "\" from " + where + ": the reader made it as a link or special file, which a restore never writes.");
  }
  for (const std::string& name : check.Unasked) dos::RemoveTreeEntry(folder, name);
  for (const CutFile& cut : check.CutOff) {
    dos::RemoveTreeEntry(folder, cut.Name);
    RunLine(LineKind::Failure, "\"" + cut.Name + "\" in " + where + " was not written whole (" + std::to_string(cut.Got) +
                                   " of " + std::to_string(cut.Want) + " bytes; is the disk full?): removed.");
    whole = false;
  }
  for (const std::string& name : check.Missing) {
    bool shadowed = false;
    for (const ArchiveMember& l : links) shadowed = shadowed || l.Name == name;
    RunLine(LineKind::Failure, "\"" + name + "\" was not restored into " + where +
                                   (shadowed ? ": the archive also holds a link of that name." : "."));
    whole = false;
  }
  for (const ArchiveMember* m : check.Kept)
    if (m->Mode != 0) dos::SetTreeFileMode(folder, m->Name, m->Mode);
  kept = check.Kept.size();
  return whole;
}

}  // namespace

int AreaNamed(std::string_view name) {
  for (int area = 1; area <= AreaCount; ++area)
    if (SameText(name, AreaBaseName(area))) return area;
  return 0;
}

bool MemberWanted(std::string_view memberName, const std::vector<std::string>& masks) {
  if (masks.empty()) return true;
  const std::size_t slash = memberName.find_last_of("/\\");
  const std::string_view own = slash == std::string_view::npos ? memberName : memberName.substr(slash + 1);
  for (const std::string& mask : masks)
    if (dos::WildcardMatch(mask, own)) return true;
  return false;
}

const char* MaskProblem(std::string_view mask) {
  if (mask.empty()) return "it is empty";
  if (mask.find_first_of("/\\:") != std::string_view::npos) return "a mask names files, not a path";
  return nullptr;
}

FolderCheck CheckFolder(const std::vector<dos::TreeEntry>& onDisk, const std::vector<ArchiveMember>& wanted) {
  FolderCheck check;
  std::map<std::string_view, std::vector<const ArchiveMember*>> byName;
  for (const ArchiveMember& m : wanted) byName[m.Name].push_back(&m);
  std::map<std::string_view, bool> found;
  for (const dos::TreeEntry& e : onDisk) {
    if (e.Kind == dos::TreeKind::Directory) continue;
    if (e.Kind != dos::TreeKind::File) {
      check.Links.push_back(e.Name);
      continue;
    }
    const auto it = byName.find(e.Name);
    if (it == byName.end()) {
      check.Unasked.push_back(e.Name);
      continue;
    }
    const ArchiveMember* kept = nullptr;
    for (const ArchiveMember* m : it->second)
      if (m->Size == e.Size) kept = m;  // the last of that name and size
    if (!kept) {
      check.CutOff.push_back({e.Name, e.Size, it->second.back()->Size});
      found[it->first] = true;
      continue;
    }
    check.Kept.push_back(kept);
    found[it->first] = true;
  }
  for (const auto& [name, members] : byName)
    if (!found.count(name)) check.Missing.emplace_back(name);
  return check;
}

void RestoreRun(const CommandLine& line) {
  LString<255> target{}, archive{};
  PathTrouble trouble;
  if (!ToDosPath(line.RestoreDir, target, trouble)) {
    if (!trouble.MakeFirst.empty())
      Refuse("the directory " + line.RestoreDir + " cannot be made: " + trouble.Why + ".",
             "A restore makes only DIR itself: make the directories above it first (mkdir -p " + trouble.MakeFirst +
                 "), or restore into a directory whose parent exists.");
    Refuse("the directory " + line.RestoreDir + (trouble.Above ? " cannot be made: " : " cannot be used: ") +
               trouble.Why + ".",
           trouble.Above ? "Restore into a new directory inside one that exists."
                         : "Restore into a directory with a shorter path and a plain name.");
  }
  if (target.Length() + RoomBelowTarget > 255)
    Refuse("the directory " + line.RestoreDir + " cannot be used: it is too long for the DOS view (its DOS path " +
               cp437::NameToUtf8(target.View()) + " has " + std::to_string(target.Length()) + " characters; a restore needs at most " +
               std::to_string(255 - RoomBelowTarget) + ").",
           "Restore into a directory with a shorter path.");

  // The areas and masks asked for, before anything is looked for.
  std::vector<int> askedAreas;
  for (const std::string& name : line.RestoreAreas) {
    const int area = AreaNamed(name);
    if (area == 0)
      Refuse("there is no area \"" + name + "\".",
             "The areas are Main, Data, File, Lang, Logs, Menu, Text, Msgs, Extra1 and Extra2.");
    askedAreas.push_back(area);
  }
  for (const std::string& mask : line.RestoreMasks)
    if (const char* problem = MaskProblem(mask))
      Refuse("--files \"" + mask + "\" cannot be used: " + problem + ".", "Give a DOS mask of file names, such as *.DAT or USER?.*");

  if (line.RestoreArchive.empty()) {
    archive = NewestCombined(line);
  } else if (!ToDosPath(line.RestoreArchive, archive, trouble)) {
    Refuse("the archive " + line.RestoreArchive + " cannot be used: " + trouble.Why + ".", {});
  } else if (dos::IsLink(archive.View())) {
    Refuse("the archive " + line.RestoreArchive + " is a symbolic link, which a restore does not read through.",
           "Name the archive the link points to.");
  } else if (!FileAt(archive.View())) {
    Refuse("the archive " + line.RestoreArchive + " does not exist.",
           AreaNamed(line.RestoreArchive) != 0 ? "To restore one area, name it with --area " + line.RestoreArchive + "." : std::string{});
  }

  // The target: missing, or an empty directory. Its parent must exist.
  bool empty = false;
  const bool existed = DirAt(target.View());  // a DIR may be longer than a DOS name
  if (existed) {
    if (dos::DirIsEmpty(target.View(), empty) != dos::Ok || !empty)
      Refuse(HostPathText(target.View()) + " is not empty.",
             "Restore into a new or empty directory; nothing already there is overwritten.");
  } else if (dos::ExplainDosPath(target.View()).State == dos::PathState::Exists || dos::IsLink(target.View())) {
    Refuse(HostPathText(target.View()) + " is not a directory.", "Restore into a new or empty directory.");
  }

  // Everything is listed and checked before the first byte is written.
  std::vector<ArchiveMember> members;
  std::vector<SkippedMember> skipped;  // of what was asked for
  const SkipCount topSkips{HostPathText(archive.View()),
                           true,
                           [&askedAreas](const ArchiveMember& m) {
                             const int area = AreaOfAnyArchiveName(m.Name);
                             return askedAreas.empty() ||
                                    std::find(askedAreas.begin(), askedAreas.end(), area) != askedAreas.end();
                           },
                           {}, skipped};
  bool allSafe = true;
  if (!SafeMembers(archive.View(), members, allSafe, topSkips))
    Refuse(HostPathText(archive.View()) + " cannot be read as an archive.", {});
  SayDuplicates(topSkips.Shown, members);
  std::vector<ArchiveMember> areas;
  for (ArchiveMember& m : members) {
    if (AreaFolderOf(m.Name).empty()) {
      RunLine(LineKind::Warning, "Skipped \"" + m.Name + "\" in " + HostPathText(archive.View()) + ": it is no area archive.");
      continue;
    }
    bool again = false;
    for (const ArchiveMember& a : areas) again = again || a.Name == m.Name;
    if (!again) areas.push_back(std::move(m));
  }
  if (areas.empty()) Refuse(HostPathText(archive.View()) + " holds no area archive.", {});
  if (!askedAreas.empty()) {
    std::vector<ArchiveMember> chosen;
    for (int area : askedAreas) {
      bool held = false;
      for (const ArchiveMember& a : areas)
        if (AreaOfAnyArchiveName(a.Name) == area) {
          held = true;
          bool twice = false;
          for (const ArchiveMember& c : chosen) twice = twice || c.Name == a.Name;
          if (!twice) chosen.push_back(a);
        }
      if (!held)
        Refuse(HostPathText(archive.View()) + " holds no " + std::string(AreaBaseName(area)) + " area; it holds " +
                   AreaList(areas) + ".",
               {});
    }
    areas = std::move(chosen);
  }

  dos::MakeNewFilesPrivate();  // restored files hold the user records
  if (!existed && dos::MakeDir(target.View()) != dos::Ok)
    Refuse(HostPathText(target.View()) + " cannot be made.", "Check that its parent directory exists and may be written.");
  // The area archives land in a private directory of the system's
  // temporary directory, never in the target: a restore stopped half-way
  // leaves none of them among the files. Whatever else the reader put
  // there (a link under an area archive's name) goes.
  if (dos::MakeSystemTempDir("qmb-restore.", AreaTemp) != dos::Ok) {
    if (!existed) dos::RemoveTempDir(target.View());
    Refuse("no private directory can be made for the area archives in the system's temporary directory.",
           "Set TMPDIR to a directory you may write.");
  }
  PreviousExitProc = dos::GetExitProc();
  dos::SetExitProc(RemoveAreaTemp);
  RunLine(LineKind::Info, "Restoring " + HostPathText(archive.View()) + " into " + HostPathText(target.View()));
  bool whole = ExtractMembers(archive.View(), topSkips.Shown, AreaTemp.View(), areas, false);
  {
    std::vector<dos::TreeEntry> top;
    dos::ListTree(AreaTemp.View(), top);
    for (const dos::TreeEntry& e : top) {
      bool area = false;
      for (const ArchiveMember& a : areas) area = area || (a.Name == e.Name && e.Kind == dos::TreeKind::File);
      if (!area && e.Name.find('/') == std::string::npos) dos::RemoveTreeEntry(AreaTemp.View(), e.Name);
    }
  }
  std::size_t restored = 0;
  std::vector<std::string> madeFolders;
  for (const ArchiveMember& area : areas) {
    const LString<255> inner = Joined(AreaTemp.View(), area.Name);
    const std::string folderName(AreaFolderOf(area.Name));
    const LString<255> folder = Joined(target.View(), folderName);
    std::vector<ArchiveMember> files, wanted, links;
    bool areaSafe = true;
    const SkipCount areaSkips{area.Name + " of " + HostPathText(archive.View()), false, [&line](const ArchiveMember& m) { return MemberWanted(m.Name, line.RestoreMasks); },
                              area.Name + ": ", skipped};
    bool ok = FileAt(inner.View()) && !dos::IsLink(inner.View()) &&
              SafeMembers(inner.View(), files, areaSafe, areaSkips, &links);
    if (ok) {
      SayDuplicates(areaSkips.Shown, files);
      for (const ArchiveMember& m : files)
        if (MemberWanted(m.Name, line.RestoreMasks)) wanted.push_back(m);
    }
    if (ok && (!wanted.empty() || line.RestoreMasks.empty())) {
      if (!DirAt(folder.View())) {
        ok = dos::MakeDir(folder.View()) == dos::Ok;
        madeFolders.push_back(folderName);
      }
      // Even a skipped link member the reader may write under the name of
      // a file it is given: what it wrote is looked at after it.
      std::size_t kept = 0;
      const bool extracted = ok && ExtractMembers(inner.View(), areaSkips.Shown, folder.View(), wanted, areaSafe && line.RestoreMasks.empty());
      if (ok && !extracted) RemoveUnreadable(inner.View(), areaSkips.Shown, folder.View(), wanted);
      const bool tidy = ok && TidyFolder(folder.View(), wanted, links, kept);
      restored += kept;
      if (ok && extracted && tidy) {
        RunLine(LineKind::Info, "Restored " + folderName + ": " + Plural(kept, "file", "files") + " in " +
                                    HostPathText(folder.View()));
      } else if (ok) {
        std::vector<std::string> names;
        for (const ArchiveMember& m : wanted) names.push_back(m.Name);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        RunLine(LineKind::Failure, folderName + ": " + std::to_string(kept) + " of " + Plural(names.size(), "file", "files") +
                                       " restored in " + HostPathText(folder.View()));
        whole = false;
      }
    } else if (ok) {
      RunLine(LineKind::Info, folderName + ": no file matches " + (line.RestoreMasks.empty() ? "" : line.RestoreMasks.front()) +
                                  (line.RestoreMasks.size() > 1 ? " or the other masks" : ""));
    }
    if (FileAt(inner.View()) || dos::IsLink(inner.View())) dos::EraseFile(inner.View());
    if (!ok) {
      RunLine(LineKind::Failure, folderName + ": " + area.Name + " could not be read whole");
      whole = false;
    }
  }
  if (whole && restored == 0 && !line.RestoreMasks.empty()) {
    // Nothing matched: what was made for the restore goes again.
    for (const std::string& f : madeFolders) dos::RemoveTreeEntry(target.View(), f);
    if (!existed) dos::RemoveTempDir(target.View());
    Refuse("no file of " + AreaList(areas) + " matches the masks given with --files.", {});
  }
  // Members left out make a restore that is done but not whole: said at the
  // end, where it is seen, and in the exit code.
  const std::string leftOut =
      skipped.empty() ? std::string()
                      : Plural(skipped.size(), "member was", "members were") + " not restored: " + SkippedReasons(skipped);
  if (!whole) {
    if (!leftOut.empty()) RunLine(LineKind::Failure, leftOut + " (each is named above).");
    RunLine(LineKind::Failure, "The restore is incomplete: see the lines above.");
    Halt(ExitRestoreIncomplete);
  }
  if (!leftOut.empty()) {
    RunLine(LineKind::Warning, "Restore done, but " + leftOut + " (each is named above).");
    Halt(ExitRestoreLeftOut);
  }
  Halt(0);
}
