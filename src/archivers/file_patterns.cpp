// SPDX-License-Identifier: MIT
// file_patterns.cpp: DOS wildcards over the DOS view, for the bridges.
//
// The DOS archivers expanded their file patterns themselves, by the
// DOS rules; the host archivers would expand them by theirs (or not at
// all), so the bridges expand them here and hand over plain file names.
#include "archivers/file_patterns.h"

#include <unordered_set>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host_files.h"

int AddMatchingFiles(std::string_view pattern, const std::string& skip, std::vector<HostFile>& files) {
  std::string dir;
  std::vector<std::string> names;
  int err = dos::FindFileNames(pattern, dir, names);  // plain files only
  if (err == dos::FileNotFound) return dos::Ok;
  if (err != dos::Ok) return err;
  // The paths already taken, looked up by hash: an area of many thousand
  // files must not cost a comparison with every earlier one.
  std::unordered_set<std::string> seen;
  seen.reserve(files.size() + names.size());
  for (const HostFile& g : files) seen.insert(g.Path());
  for (std::string& name : names) {
    HostFile f{dir, std::move(name)};
    std::string path = f.Path();
    if (path == skip) continue;
    if (seen.insert(std::move(path)).second) files.push_back(std::move(f));
  }
  return dos::Ok;
}

namespace {

// Every entry of dir is one of names, or one that arj's "*" passes over.
bool TakesEveryEntry(const std::string& dir, const std::unordered_set<std::string>& names) {
  if (dir.find_first_of("*?[]") != std::string::npos) return false;
  std::vector<dos::HostEntry> entries;
  if (dos::ListHostDir(dir, entries) != dos::Ok) return false;
  std::size_t seen = 0;
  for (const dos::HostEntry& e : entries) {
    if (names.count(e.Name)) {
      ++seen;
      continue;
    }
    if (e.Kind != dos::HostEntryKind::Directory && e.Kind != dos::HostEntryKind::Fifo) return false;
  }
  return seen == names.size();
}

}  // namespace

void WholeDirectoriesAsPattern(std::vector<HostFile>& files) {
  std::vector<HostFile> out;
  for (std::size_t i = 0; i < files.size();) {
    std::size_t end = i;
    std::unordered_set<std::string> names;
    while (end < files.size() && files[end].Dir == files[i].Dir) names.insert(files[end++].Name);
    if (end - i > 1 && TakesEveryEntry(files[i].Dir, names)) {
      out.push_back(HostFile{files[i].Dir, "*"});
    } else {
      for (std::size_t k = i; k < end; ++k) out.push_back(std::move(files[k]));
    }
    i = end;
  }
  files = std::move(out);
}
