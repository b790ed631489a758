// file_specs.cpp: DOS wildcards over the DOS view, for the bridges.
//
// The DOS archivers expanded their file specifications themselves, by the
// DOS rules; the host archivers would expand them by theirs (or not at
// all), so the bridges expand them here and hand over plain file names.
#include "archivers/file_specs.h"

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

int AddMatchingFiles(std::string_view spec, const std::string& skip, std::vector<HostFile>& files) {
  dos::SearchRec rec;
  int err = dos::FindFirst(spec, 0, rec);  // plain files only
  if (err == dos::FileNotFound || err == dos::NoMoreFiles) return dos::Ok;
  if (err != dos::Ok) return err;
  for (; err == dos::Ok; err = dos::FindNext(rec)) {
    HostFile f{rec.HostDir, std::string(rec.Name.View())};
    std::string path = f.Path();
    if (path == skip) continue;
    bool seen = false;
    for (const HostFile& g : files) seen = seen || g.Path() == path;
    if (!seen) files.push_back(std::move(f));
  }
  return dos::Ok;
}
