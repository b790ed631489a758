// SPDX-License-Identifier: MIT
// newest_archive.cpp: the newest combined archive of a backup directory.
// A symlink named like an archive is nobody's backup and is passed over.
#include "backup/newest_archive.h"

#include <algorithm>
#include <cstdint>

#include "config/archiver_table.h"

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"

namespace {

// Joins without doubling a separator: "C:\BACKUP" and "A.ZIP" give "C:\BACKUP\A.ZIP", while "C:"
// gives "C:A.ZIP" and an empty dir gives the name alone.
LString<255> Joined(std::string_view dir, std::string_view name) {
  LString<255> path = MakeLString<255>(dir);
  if (!path.Empty() && path.View().back() != '\\' && path.View().back() != ':') path.Append('\\');
  path.Append(name);
  return path;
}

// A backup of this program at path: a regular file, never a symlink. The
// whole path is asked for (FileAt, not FileExists): the backup path and a
// name together may be longer than a DOS path.
bool BackupFileAt(std::string_view path) { return FileAt(path) && !dos::IsLink(path); }

}  // namespace

// The search pattern only narrows the candidates; IsDatedArchive decides. Any error ends the loop,
// so a directory that cannot be searched yields an empty list, as one without archives does.
std::vector<std::string> DatedArchiveNames(std::string_view dir, ArchiveExt ext) {
  std::vector<std::string> names;
  dos::SearchRec found;
  const LString<255> pattern = Joined(dir, DatedArchivePattern(ext));
  for (int err = dos::FindFirst(pattern.View(), dos::Archive, found); err == dos::Ok; err = dos::FindNext(found)) {
    const std::string_view name = found.Name.View();
    // name is a view into found, which the next FindNext refills, so the list takes its own copy.
    if (IsDatedArchive(name)) names.emplace_back(name);
  }
  return names;
}

// These are candidates: neither baseName's archive nor the usual one is checked to exist here, so
// callers must test each path.
std::vector<std::string> CombinedArchiveNames(std::string_view dir, ArchiveExt ext, std::string_view baseName) {
  if (!baseName.empty()) return {CombinedArchiveName(baseName, ext)};
  std::vector<std::string> names = DatedArchiveNames(dir, ext);
  names.insert(names.begin(), UsualArchiveName(ext));
  return names;
}

LString<255> NewestArchiveOf(std::string_view dir, const std::vector<std::string>& names) {
  LString<255> newest{};
  std::uint32_t newestTime = 0;
  for (const std::string& name : names) {
    const LString<255> path = Joined(dir, name);
    std::uint32_t time = 0;
    if (!BackupFileAt(path.View())) continue;
    if (dos::GetFileTime(path.View(), time) != dos::Ok) continue;
    // The Empty test lets the first readable file in even with a stamp of 0. Later ones must be
    // strictly newer, so on a tie the earlier name stays; in a list from CombinedArchiveNames that
    // favours the usual name.
    if (newest.Empty() || time > newestTime) {
      newest = path;
      newestTime = time;
    }
  }
  return newest;
}

std::vector<std::string> BackupSetArchives(std::string_view dir) {
  ArchiverTable table;
  InitArchiverTable(table);
  struct Found {
    std::string Path;
    std::uint32_t Time;
  };
  std::vector<Found> found;
  // Table rows are numbered from 1, so the last index is ArchiverCount itself.
  for (unsigned index = 1; index <= ArchiverCount; ++index) {
    const ArchiveExt ext(ArchiverRow(table, index));
    for (const std::string& name : CombinedArchiveNames(dir, ext, "")) {
      const LString<255> path = Joined(dir, name);
      std::uint32_t time = 0;
      if (!BackupFileAt(path.View()) || dos::GetFileTime(path.View(), time) != dos::Ok)
        continue;
      // Rows that share an extension produce the same names again; each path is listed once.
      const bool seen = std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.Path == path.View(); });
      if (!seen) found.push_back({std::string(path.View()), time});
    }
  }
  // Paths are unique here, so the tie rule fixes the order fully: A at time 5, C and B at 9 come
  // out as B, C, A.
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.Time != b.Time ? a.Time > b.Time : a.Path < b.Path; });
  std::vector<std::string> paths;
  for (Found& f : found) paths.push_back(std::move(f.Path));
  return paths;
}

// With dated set, baseName plays no part. Otherwise a single path is possible, so its time is
// never read.
std::string PreviousCombinedArchive(std::string_view dir, std::string_view baseName, ArchiveExt ext, bool dated) {
  if (dated) return std::string(NewestArchiveOf(dir, DatedArchiveNames(dir, ext)).View());
  const LString<255> path = Joined(dir, CombinedArchiveName(baseName, ext));
  return BackupFileAt(path.View()) ? std::string(path.View()) : std::string();
}
