// SPDX-License-Identifier: MIT
// dos_fs.h: the DOS file-system view over the host's files.
//
// Every path the program handles is a DOS path: a drive letter and colon
// (optional), "\" or "/" as separators, "." and "..". Drive letters map to
// host directories through QMB_DRIVE_<LETTER>; C: is the host root unless
// set; any other unset letter is an invalid drive. Each component is looked
// up case-insensitively (an exact-case match wins); a component that does
// not exist keeps its case. Trailing blanks and dots of a component are
// dropped, as DOS drops them. ".." never climbs above a drive's root.
// DOS text (paths, patterns, the names a search hands out) is code page 437,
// as the records store it; the host's names are UTF-8, and the view turns
// one into the other (cp437.h). A host name with a character code page 437
// cannot show has no DOS name: a search never hands it out, and the scans
// (dos_scan.h), which deal in host names, see it.
//
// Every function returns 0 or a DOS error number (dos_error.h) and leaves
// its out-arguments unspecified on failure. Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lstring.h"

namespace dos {

enum FileAttr : std::uint8_t {
  ReadOnly = 0x01,
  Hidden = 0x02,
  SysFile = 0x04,
  VolumeId = 0x08,
  Directory = 0x10,
  Archive = 0x20,
  AnyFile = 0x3F,
};

// The host path that a DOS path names (resolved against the current drive
// and directory). 15 for an invalid drive, 3 when a directory on the way is
// missing or is a file. The last component need not exist.
int ToHostPath(std::string_view dosPath, std::string& hostPath);

// A host path in the DOS view: the mapped drive whose host directory is the
// longest prefix of it, then the rest with backslashes. false when no drive
// maps it, or when a component below the drive's root holds a character
// code page 437 cannot show.
bool FromHostPath(std::string_view hostPath, LString<255>& dosPath);

// A host path in the DOS view as FromHostPath gives it; when no drive maps
// it, a drive letter that is not mapped (from Z: down) is mapped from now on
// to the path's directory, and the path is named on it. So a path the user
// types on the command line (a restore's target, say) is usable whatever
// the drive map, and whatever the directories above it are named. false
// when every letter is taken, or when the path's last component holds a
// character code page 437 cannot show.
bool MapHostPath(std::string_view hostPath, LString<255>& dosPath);

// Whether the DOS path dosPath names exactly the host path hostPath (as
// typed: relative to the working directory, links in existing directories
// followed alike). False when the DOS view names another entry: a path
// cut at 255 characters, a name whose trailing dots or blanks DOS drops,
// another case of a name that exists. So nothing is made or written under
// a name the user did not give.
bool NamesHostPath(std::string_view dosPath, std::string_view hostPath);

// Attributes of a file or directory: directory bit for directories, the
// archive bit for every regular file, read-only when the user may not write
// it (asked of the system: ACLs, an immutable file and a read-only mount
// count).
int GetFileAttr(std::string_view path, std::uint8_t& attr);

// True when name matches the DOS wildcard pattern (name and extension split
// at the last dot and matched each on its own; "*" the rest of its part, "?"
// one character or nothing at the part's end; case-insensitive).
bool WildcardMatch(std::string_view pattern, std::string_view name);

// True when a host name (UTF-8) matches the DOS pattern (code page 437) as
// the DOS view sees the name: each character of it one character, a
// character code page 437 cannot show (or a stray byte) matched by "?" and
// "*" only. Every search and scan matches host names so.
bool HostNameMatch(std::string_view pattern, std::string_view hostName);

// One directory search (find first / find next). Entries come in name order.
struct SearchRec {
  LString<255> Name;        // the found entry's name, without directory
  std::uint8_t Attr = 0;    // its attributes (read-only from its mode bits alone)
  std::uint32_t Time = 0;   // its packed DOS time stamp
  std::uint64_t Size = 0;
  bool Link = false;        // a symbolic link: attributes, time and size are its target's
  // Search state, owned by FindFirst/FindNext.
  std::vector<std::string> Pending;
  std::size_t Next = 0;
  std::string HostDir;
  std::uint8_t Mask = 0;
};

// Find the first entry matching pattern (wildcards in its last component).
// Name is the entry's DOS name; an entry whose host name code page 437
// cannot show is passed over.
// Plain files, read-only and archive ones included, always qualify; hidden,
// system, directory and volume-label entries only when their bit is in
// attrMask. 18 (no more files) or 2/3 when nothing matches.
int FindFirst(std::string_view pattern, std::uint8_t attrMask, SearchRec& rec);
int FindNext(SearchRec& rec);

// The host names of the plain files FindFirst and FindNext would find for pattern
// with no attribute bits (the same files, links to plain files included, in
// the same order, and those whose names code page 437 cannot show as well)
// and the host directory they are in, without their
// attributes: only a link or an entry of unknown type is looked at on its own.
// 0 with names possibly empty, or the error FindFirst gives for the directory.
int FindFileNames(std::string_view pattern, std::string& hostDir, std::vector<std::string>& names);

// Current drive (letter 'A'..'Z') and its current directory, as "C:\WORK"
// (a root reads "C:\").
char GetCurrentDrive();
int SetCurrentDrive(char letter);
// 3 when the directory's host name holds a character code page 437 cannot
// show (dir is then unspecified).
int GetCurrentDir(LString<255>& dir);
// Change directory. A leading drive letter and colon also makes that drive
// current. The process's working directory follows, so children start there.
int ChangeDir(std::string_view path);
int MakeDir(std::string_view path);
int EraseFile(std::string_view path);
int RenameFile(std::string_view from, std::string_view to);
// Rename from over to, replacing an existing to in one step (never a moment
// without either file), unlike DOS rename, which refuses an existing name.
// A file that replaces another first takes over that one's mode, owner and
// group, as far as this process may set them (the owner's choice stands; a
// refused change of owner is not a failure). A symlink named to is replaced
// as a name: its target is never touched.
int ReplaceFile(std::string_view from, std::string_view to);

// The last component of path is a symbolic link (dangling or not). Nothing
// is followed; false when there is no such entry.
bool IsLink(std::string_view path);

// Whether the directory holds no entry at all: hidden ones, symlinks
// (dangling too) and special files count. 3 when path names no directory.
int DirIsEmpty(std::string_view path, bool& empty);

// From here on, every file and directory this process and its children
// create is private to the owner (mode 0600 / 0700): archives, temporary
// files, extracted members. Files that exist keep their own modes.
void MakeNewFilesPrivate();

// The file's last-write time as a packed DOS time stamp (local time, two
// second resolution, 1980-01-01 00:00:00 for anything earlier). The file is
// not opened for writing.
int GetFileTime(std::string_view path, std::uint32_t& packed);
std::uint32_t PackDosTime(long long unixSeconds);

// Read up to size bytes from the start of an existing file, opened for
// reading only. got is the number of bytes read. 2 missing file, 5 access
// denied, a directory of that name counts as missing. Never waits: a FIFO,
// socket or device of that name is 5 at once, nothing read from it.
int ReadRecord(std::string_view path, void* buf, std::size_t size, std::size_t& got);

// Replace the file's whole content: written to a temporary file in the same
// directory, flushed, renamed over the name and the directory flushed (the
// durable rename of durable_files.h), so neither a failed write nor a crash
// leaves a cut file behind. 101 when the disk cannot take it.
int WriteRecordAtomic(std::string_view path, const void* buf, std::size_t size);

// Write a new file (never one that exists, nor through a link planted
// there) with buf's size bytes, not flushed: for a file that tells a cut or
// lost copy of itself from a whole one, so that a crash costs nothing but
// what it stood for. 0, or the DOS error (the file is then removed): 101
// when the disk cannot take it.
int WriteNewFile(std::string_view path, const void* buf, std::size_t size);

// Append text to an existing file. When its last 128 bytes hold an
// end-of-file mark (1Ah) the file is first cut at the first such mark among
// them. 2 missing file (never created), 3 missing directory, 5 read-only,
// 101 when the disk cannot take the text (the file is then put back as it
// was, so no part of the text stays). A name that is no regular file (a
// FIFO, a device) or a symbolic link is 5 at once, nothing written: a link
// is not followed, so its target (another file, anywhere) is never cut or
// written.
int AppendText(std::string_view path, const void* text, std::size_t len);

// The environment variable's value; false (and an empty value) when unset.
bool GetEnv(std::string_view name, LString<255>& value);
// The same, whole: a value longer than 255 characters is not cut.
bool GetEnv(std::string_view name, std::string& value);

// The running program's file in the DOS view ("C:\USR\BIN\QMBACKUP"...).
int ProgramPath(LString<255>& path);

// Read the drive map (QMB_DRIVE_*) and the process's working directory
// again, as at start. For tests that change either.
void ResetDosView();

// While one lives, the directories on the way of a path are looked up once
// and remembered (their host names and that they are directories), so one
// operation over many files in a few directories (a purge, a bridge's file
// list) does not walk every path again. The last component is looked up
// each time. This program's own changes are seen: an erase or a rename
// forgets what it touched, a new directory and a child run forget it all.
// Changes made by other processes while it lives may go unseen: keep its
// life to one operation. Scopes nest; the last one to end forgets it all.
class PathCacheScope {
 public:
  PathCacheScope();
  ~PathCacheScope();
  PathCacheScope(const PathCacheScope&) = delete;
  PathCacheScope& operator=(const PathCacheScope&) = delete;
};

}  // namespace dos
