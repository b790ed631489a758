// file_patterns.h: the DOS file patterns of a command line, as host
// files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One file to pack: the host directory it lies in and its name there.
struct HostFile {
  std::string Dir;
  std::string Name;
  std::string Path() const { return Dir == "/" ? "/" + Name : Dir + "/" + Name; }
};

// The plain files that pattern names (a DOS path whose last component may hold
// the wildcards "*" and "?"), found through the DOS view, in name order;
// directories are never taken and nothing below them is looked at. Files
// already in files (the same host path) and the file skip are left out.
// Returns 0 and appends what it found (possibly nothing), or the DOS error
// of a directory that cannot be reached.
int AddMatchingFiles(std::string_view pattern, const std::string& skip, std::vector<HostFile>& files);
