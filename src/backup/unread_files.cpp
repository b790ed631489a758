// SPDX-License-Identifier: MIT
// unread_files.cpp: the archivers' words for a file they could not read.
#include "backup/unread_files.h"

#include "platform/text.h"

namespace {

bool AnyLineHas(const ChildRun& run, std::initializer_list<std::string_view> words) {
  for (const std::string& line : run.LastLines)
    for (std::string_view w : words)
      if (line.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

bool SaysFilesUnread(ArchiveExt ext, const ChildRun& run) {
  if (run.Error != 0 || run.Signal != 0) return false;
  if (SameText(ext, "Zip"))
    return run.ExitStatus == 18 && AnyLineHas(run, {"could not open for reading", "Not all files were readable"});
  // arj names the files by their host paths, which begin with "/": its
  // own files (ARJTEMP.$nn) it names without.
  if (SameText(ext, "Arj"))
    return (run.ExitStatus == 1 && AnyLineHas(run, {"Can't open /", "Can't find /", " error(s)!"})) ||
           (run.ExitStatus == 2 && AnyLineHas(run, {"Can't open /", "Can't find /"}));
  if (SameText(ext, "Rar")) return run.ExitStatus == 6 && AnyLineHas(run, {"Cannot open "});
  return false;
}
