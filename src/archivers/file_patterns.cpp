// file_patterns.cpp: DOS wildcards over the DOS view, for the bridges.
//
// The DOS archivers expanded their file patterns themselves, by the
// DOS rules; the host archivers would expand them by theirs (or not at
// all), so the bridges expand them here and hand over plain file names.
#include "archivers/file_patterns.h"

#include <unordered_set>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

int AddMatchingFiles(std::string_view pattern, const std::string& skip, std::vector<HostFile>& files) {
  dos::SearchRec rec;
  int err = dos::FindFirst(pattern, 0, rec);  // plain files only
  if (err == dos::FileNotFound || err == dos::NoMoreFiles) return dos::Ok;
  if (err != dos::Ok) return err;
  // The paths already taken, looked up by hash: an area of many thousand
  // files must not cost a comparison with every earlier one.
  std::unordered_set<std::string> seen;
  seen.reserve(files.size() + rec.Pending.size());
  for (const HostFile& g : files) seen.insert(g.Path());
  for (; err == dos::Ok; err = dos::FindNext(rec)) {
    HostFile f{rec.HostDir, std::string(rec.Name.View())};
    std::string path = f.Path();
    if (path == skip) continue;
    if (seen.insert(std::move(path)).second) files.push_back(std::move(f));
  }
  return dos::Ok;
}
