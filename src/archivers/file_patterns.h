// SPDX-License-Identifier: MIT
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

// arj reads the whole directory again for every name it is given, so a
// directory of n files costs it n * n entries read. Where the files taken
// from one directory (a run of them in files) are every entry arj's own "*"
// takes there (everything but subdirectories and FIFOs, which it passes
// over), the run becomes the one file pattern "*" of that directory (a
// HostFile whose Name is "*"). A directory holding anything else (a file
// left out, the archive itself, a dangling link, a device), or whose path
// holds one of arj's wildcard characters, keeps its names.
void WholeDirectoriesAsPattern(std::vector<HostFile>& files);
