// SPDX-License-Identifier: MIT
// file_patterns.h: the DOS file patterns of a command line, as host
// files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One file to pack: the host directory it lies in and its name there; or,
// for a file of a tree (KeepPath), the tree's top and the file's path below
// it ("Doors/LORD/Lord.Dat"), which the archive stores.
struct HostFile {
  std::string Dir;
  std::string Name;
  bool KeepPath = false;
  // For arj's pattern "*" of a directory: the host paths it is to leave out.
  std::vector<std::string> Excluded = {};
  std::string Path() const { return Dir == "/" ? "/" + Name : Dir + "/" + Name; }
};

// The plain files that pattern names (a DOS path whose last component may hold
// the wildcards "*" and "?"), found through the DOS view, in name order;
// directories are never taken and nothing below them is looked at. Files
// already in files (the same host path) and the file skip are left out.
// Returns 0 and appends what it found (possibly nothing), or the DOS error
// of a directory that cannot be reached.
int AddMatchingFiles(std::string_view pattern, const std::string& skip, std::vector<HostFile>& files);

// The files of a tree list: text holds one path a line (LF after each),
// relative to the directory part of pattern (a DOS path; its last
// component, the mask, is not looked at again: the list is what a scan of
// the tree found), host names joined by "/". Each is appended as a
// KeepPath file of that directory, in the list's order. Returns 0; the DOS
// error of a directory that cannot be reached; or dos::InvalidData with
// the line in problem when a path is empty, absolute, holds a control
// character or an empty, "." or ".." component (the list is no tree's).
int AddListedFiles(std::string_view pattern, std::string_view text, std::vector<HostFile>& files,
                   std::string& problem);

// arj reads the whole directory again for every name it is given, so a
// directory of n files costs it n * n entries read. Each run of files taken
// from one directory (a run of them in files) becomes, where ChooseArjForm
// allows it, the one file pattern "*" of that directory (a HostFile whose
// Name is "*" and whose Excluded holds the host paths of the entries "*"
// would take beyond the run: a file left out, a link, a device, the archive
// (the host path archive) when it lies there); for a tree's files, each
// subdirectory's run becomes its path and "*", "Doors/LORD/*", where nothing
// needs excluding. Every other run keeps its names.
void WholeDirectoriesAsPattern(std::vector<HostFile>& files, const std::string& archive);
