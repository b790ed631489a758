// SPDX-License-Identifier: MIT
// area_scan.h: what an area's archiver run should take, looked at before
// the run (and again after it, by its stamps): the plain files that match
// the area's mask, and what the archiver leaves out (subdirectories,
// special files, the program's own files in the backup directory).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_scan.h"

// The files an archiver run is handed, with the stamps they had: the names
// in one block and a small record each, as an area may hold many thousand.
class ScannedFiles {
 public:
  // Room for count files whose names take nameBytes in all.
  void Reserve(std::size_t count, std::size_t nameBytes);
  void Add(std::string_view name, const dos::FileStamp& stamp);
  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  // The i-th file's host name (without directory) and its stamp at the scan.
  std::string_view Name(std::size_t i) const {
    return std::string_view(names_.data() + records_[i].NameAt, records_[i].NameSize);
  }
  const dos::FileStamp& Stamp(std::size_t i) const { return records_[i].Stamp; }
  // The bytes the names take in all (with one more each).
  std::size_t NameBytes() const { return names_.size(); }

 private:
  struct Record {
    std::uint32_t NameAt, NameSize;  // where in names_ (each name ends with a NUL)
    dos::FileStamp Stamp;
  };
  std::string names_;
  std::vector<Record> records_;
};

// Entries of one kind that a warning names (most of them what the archiver
// does not take): how many, and their
// names in name order (the first Kept of them; a reader that takes some
// away, as the subdirectories other areas back up, still has the rest).
struct LeftOut {
  static constexpr std::size_t Kept = 1000;
  static constexpr std::size_t Named = 5;   // how many a line names
  int Count = 0;
  std::vector<std::string> First;
  void Add(std::string_view name);
  // "A, B, C, D, E, ...": the first Named names, and "..." for the others.
  std::string Shown() const;
};

struct AreaScan {
  int Error = 0;                   // 0, or the DOS error of the search (3 missing, 15 drive, 5 denied)
  ScannedFiles Files;              // the files to pack, in name order (a tree: relative names, "/" between)
  std::uint64_t Bytes = 0;         // their sizes added up
  LeftOut Subdirs;                 // subdirectories not included (an area not recursed: all of them)
  LeftOut Special;                 // FIFOs, sockets, devices, dangling links
  LeftOut Own;                     // names matching one of the exclusions
  LeftOut Unshown;                 // files to pack whose host names code page 437 cannot
                                   // show (packed all the same; no DOS program sees them)
  // A tree (ScanAreaTree) only:
  bool Tree = false;
  int SubdirsIncluded = 0;         // subdirectories walked, at every level
  std::size_t FilesBelow = 0;      // of Files, those in a subdirectory
  LeftOut Covered;                 // subdirectories left to another area or the backup set
  LeftOut DirLinks;                // links to directories, not followed
  LeftOut Unreadable;              // subdirectories that could not be read
};

// Scan dir (a DOS directory ending in "\" or "/", or empty for the current
// directory; without its closing separator it names the same) for mask.
// Entries (files or directories) matching any of the DOS patterns in
// exclude are counted in Own, not in Files or Subdirs.
AreaScan ScanArea(std::string_view dir, std::string_view mask,
                  const std::vector<std::string>& exclude = {});

// What a tree scan leaves out besides: the directories (by identity,
// however named) that other areas of the run back up and the backup
// directory, with all below them; and, in the top directory only, the
// subdirectories whose names match OwnDirs (the run's private directories
// where the area is the backup directory).
struct TreeBounds {
  std::vector<dos::DirId> LeaveOut;
  std::vector<std::string> OwnDirs;  // DOS patterns
};

// The same for an area whose subdirectories are included: every file below
// dir whose own name matches mask, at every level, named relative to dir
// ("Doors/LORD/Lord.Dat"); exclude applies to the names in dir itself.
// Links to directories are not followed (DirLinks), subdirectories within
// bounds are not entered (Covered), special files are counted at every
// level (Special, by relative name).
AreaScan ScanAreaTree(std::string_view dir, std::string_view mask, const std::vector<std::string>& exclude,
                      const TreeBounds& bounds);
