// SPDX-License-Identifier: MIT
// dos_tree.h: a directory tree looked at and tidied entry by entry, for a
// restore that must know what the reader really wrote: every entry below a
// directory with what it is (a link is a link, never followed), an entry
// removed as an entry, and a file's permission bits set without going
// through a link.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class TreeKind : std::uint8_t { File, Directory, Link, Other };

struct TreeEntry {
  std::string Name;        // below the directory, "/" between levels
  TreeKind Kind = TreeKind::File;
  std::uint64_t Size = 0;  // for files
};

// Every entry below dir (a DOS directory), each directory before what it
// holds, in name order; links are listed and not followed. 0 or a DOS
// error number (3 when dir names no directory); a deeper directory that
// cannot be read is listed without its entries.
int ListTree(std::string_view dir, std::vector<TreeEntry>& entries);

// Remove the entry name (as ListTree names it; no "." or ".." part) below
// dir: a file, link or special file as an entry, a directory with
// everything in it, nothing followed. 0, or the first DOS error number met.
int RemoveTreeEntry(std::string_view dir, std::string_view name);

// Set the permission bits of the regular file name below dir to mode &
// 0777: never a set-user-id, set-group-id or sticky bit, never through a
// link (5 for a link or any other non-file). 0 or a DOS error number.
int SetTreeFileMode(std::string_view dir, std::string_view name, unsigned mode);

}  // namespace dos
