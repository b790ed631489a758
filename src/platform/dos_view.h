// SPDX-License-Identifier: MIT
// dos_view.h: the state of the emulated DOS file system that the dos_*.cpp
// files share (drive map, current drive and directories) and the helpers
// they build on. Internal to the platform layer: nothing above it includes
// this file.
//
// Invariants: a drive is mapped exactly when its Root is not empty; Root is
// an absolute host path without a trailing slash ("/" for the host root);
// each Cwd component is a real host name below Root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lstring.h"

namespace dos::view {

struct Drive {
  std::string Root;              // host directory of the drive's root
  std::vector<std::string> Cwd;  // current directory below Root
};

struct View {
  Drive Drives[26];
  int Current = 2;  // 0 = A:
};

// The view, read from the environment and the process's working directory
// on first use.
View& Get();
// Reread QMB_DRIVE_* and the working directory.
void Reload();

// A DOS path resolved on the host. Parts are the components below the
// drive root, every one but possibly the last a real host name.
struct Resolved {
  int DriveIndex = 0;
  std::vector<std::string> Parts;
  bool LastExists = false;  // the last part was found on the host
};

// Resolve a DOS path: 15 invalid drive, 3 a directory on the way missing or
// a file. An empty path names the drive's current directory.
int Resolve(std::string_view dosPath, Resolved& out);
// The host path of a resolved DOS path.
std::string HostOf(const Resolved& r);
std::string JoinHost(const std::string& root, const std::vector<std::string>& parts);
// The host path of name in the host directory dir ("/" for the root).
inline std::string HostChild(std::string_view dir, std::string_view name) {
  std::string path(dir == "/" ? std::string_view() : dir);
  path += '/';
  path += name;
  return path;
}

// The DOS path of host components below a drive's root ("C:\\" and the
// components joined by "\\"), in code page 437; false when a component
// holds a character code page 437 cannot show.
bool DosPathOn(int drive, const std::vector<std::string>& hostParts, LString<255>& dosPath);

// Split a DOS path at its last separator (or after "X:"): dir keeps the
// separator, name is the last component.
void SplitLast(std::string_view dosPath, std::string_view& dir, std::string_view& name);
// A component with its trailing blanks and dots dropped ("." and ".." stay).
std::string_view NormaliseName(std::string_view name);

// Whether the mode bits let a process of effective user id user, with the
// group ids groups, write a file of that mode, owner and group, as the
// kernel's permission check reads them: the owner's bits for the owner, the
// group's for a member of its group, the others' for the rest; root writes
// every file. (ACLs and a read-only mount are not looked at: the archive bit
// of DOS knew neither.) The read-only attribute is its negation.
bool ModeAllowsWrite(std::uint32_t mode, std::uint32_t owner, std::uint32_t group, std::uint32_t user,
                     const std::vector<std::uint32_t>& groups);

// DOS name order, as find first hands out entries: letters compared
// without case, a shorter name first, exact bytes deciding a tie.
bool NameOrder(std::string_view a, std::string_view b);
// A number that orders names as NameOrder does as far as their first eight
// bytes tell: a smaller key means the earlier name; equal keys tell nothing
// (NameOrder decides). For sorting many names with few full comparisons.
std::uint64_t NameOrderKey(std::string_view name);

// The remembered directories of a PathCacheScope (dos_fs.h): what lies at
// or below a host path, or all of it, forgotten after a change there.
void ForgetPath(const std::string& host);
void ForgetAll();

// fsync a host directory (durable_files.cpp): 0, 3 missing, 101 refused.
int FlushHostDir(const std::string& hostDir);

// errno of a failed host call as a DOS error number.
int FromErrno(int err, int missing);

}  // namespace dos::view
