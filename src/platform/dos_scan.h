// SPDX-License-Identifier: MIT
// dos_scan.h: a directory looked at as an archiver would take it, for the
// checks around an archiver run: which entries match a DOS pattern and what
// each is (a file to pack, a subdirectory, something no archiver can store),
// with the size and modification time that tell whether a file changed
// while it was packed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// What an entry is once links are followed: a link to a file is a file,
// to a directory a directory.
enum class EntryKind : std::uint8_t {
  File,          // a regular file
  Directory,
  Special,       // a FIFO, socket or device
  DanglingLink,  // a symbolic link whose target is missing (or a loop)
};

// A file's size and modification time (nanoseconds since 1970), and the
// inode change time and inode number that tell a file written and given
// its old size and time back (touch -d) from one left alone; two stamps
// differ when the file was written, moved or replaced in between.
struct FileStamp {
  std::uint64_t Size = 0;
  std::int64_t MTimeNs = 0;
  std::int64_t CTimeNs = 0;
  std::uint64_t Inode = 0;
  bool operator==(const FileStamp&) const = default;
};

struct ScanEntry {
  std::string Name;   // the host name, without directory
  EntryKind Kind = EntryKind::File;
  FileStamp Stamp;    // for files; zero otherwise
};

// Receives a scan's entries one at a time, so that a directory of many
// thousand files needs no record per entry beyond what the receiver keeps.
class ScanVisitor {
 public:
  virtual ~ScanVisitor() = default;
  // Before the first entry: how many names matched and their bytes added
  // up, an upper bound of what follows (entries may vanish meanwhile).
  virtual void Matched(std::size_t /*count*/, std::size_t /*nameBytes*/) {}
  virtual void Entry(std::string_view name, EntryKind kind, const FileStamp& stamp) = 0;
};

// Every entry of the directory part of pattern (a DOS path) whose host
// name matches its last component by the DOS wildcard rules (HostNameMatch
// of dos_fs.h: names code page 437 cannot show included), in name order.
// 15 invalid drive, 3 the directory is missing or no directory, 5 it may
// not be read; an entry that vanishes meanwhile is left out.
int ScanDirectory(std::string_view pattern, ScanVisitor& visitor);
// The same, kept as records.
int ScanDirectory(std::string_view pattern, std::vector<ScanEntry>& entries);

// A directory's identity on the host, however it is named or reached.
struct DirId {
  std::uint64_t Dev = 0, Ino = 0;
  bool operator==(const DirId&) const = default;
};
// The identity of the directory (or file) at the DOS path, links followed.
// 2 or 3 when there is none, 15 an invalid drive.
int DirIdOf(std::string_view path, DirId& id);

// Receives a tree scan's entries. Names are relative to the tree's top,
// host names joined by "/" ("Doors/LORD/Lord.Dat").
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  // An entry whose own name matches the mask: a file (a link to a file
  // counts as one), a special file or a dangling link.
  virtual void Entry(std::string_view name, EntryKind kind, const FileStamp& stamp) = 0;
  // A subdirectory (never a link); false leaves it and all below it out.
  virtual bool Enter(std::string_view /*name*/, const DirId& /*id*/) { return true; }
  // A symbolic link to a directory, whatever its name: not followed.
  virtual void LinkToDirectory(std::string_view /*name*/) {}
  // A subdirectory that cannot be read (5 denied, 3 gone meanwhile):
  // nothing below it is seen.
  virtual void Unreadable(std::string_view /*name*/, int /*error*/) {}
};

// The tree below the directory part of pattern (a DOS path): in each
// directory first the entries whose names match the last component of
// pattern (by the DOS wildcard rules, in name order), then each
// subdirectory (whatever its name, in name order) as Enter allows, the
// same way down. Links to directories are never followed, and a directory
// already on the way down (a loop through a bind mount) is not entered
// again. Returns what ScanDirectory returns for the top directory; below
// it, trouble goes to Unreadable and the scan goes on.
int ScanTree(std::string_view pattern, TreeVisitor& visitor);

// The stamp of the regular file at the DOS path now (links followed).
// 2 when it is gone or no regular file.
int StampOf(std::string_view path, FileStamp& stamp);

// True when both DOS paths name the same existing directory (or file).
bool SameEntry(std::string_view a, std::string_view b);

}  // namespace dos
