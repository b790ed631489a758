// SPDX-License-Identifier: MIT
// dos_entry.h: one entry of a directory reached by its host name, which
// may hold what a DOS path cannot ("\", ":", control characters): the
// checks on a file an archiver did not store, and the time of a file the
// program made.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_scan.h"

namespace dos {

// hostName is a host name, taken literally, or a path of host names joined
// by "/" below dir (the file of a tree), none of them empty, "." or "..".
//
// The stamp of the regular file hostName (a host name, taken literally) in
// the DOS directory dir (empty for the current one), links followed. 2 when
// it is gone or no regular file, 3 when dir cannot be reached.
int EntryStamp(std::string_view dir, std::string_view hostName, FileStamp& stamp);

// 0 when this process may open the file hostName in dir for reading (it is
// opened and closed again, nothing read); 5 when that is denied, 2 when it
// is gone, 3 when dir cannot be reached.
int EntryReadable(std::string_view dir, std::string_view hostName);

// Copy the file hostName in dir to the DOS path to, a new file (never one
// that exists, nor through a link planted there) readable by the owner
// only. 0, or the DOS error of the first step that failed (the copy is then
// removed).
int CopyEntry(std::string_view dir, std::string_view hostName, std::string_view to);

// Read up to size bytes of the file at the DOS path from offset on into
// buf; got is how many there were (fewer at its end).
int ReadAt(std::string_view path, std::uint64_t offset, void* buf, std::size_t size, std::size_t& got);

// Set the modification time of the file at the DOS path to mtimeNs
// (nanoseconds since 1970); its access time with it.
int SetFileTimeNs(std::string_view path, std::int64_t mtimeNs);

}  // namespace dos
