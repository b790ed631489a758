// SPDX-License-Identifier: MIT
// durable_files.h: writes that reach the disk before anything old goes.
//
// A rename or an unlink is only in the page cache until the directory that
// holds the name is flushed; a file's data only once the file is. Whatever
// replaces a file (the combined archive, QmBackup.Cfg, the metrics file)
// goes through DurableReplace, so that after a crash the name holds either
// the old file whole or the new file whole, and only then is anything the
// new file stands for removed.
#pragma once

#include <string_view>

namespace dos {

// Flush the file's data and its metadata to the disk (fsync); a symlink is
// not followed. 0, or the DOS error: 2 missing, 5 access denied, 101 the
// disk would not take it (the data is then not known to be on the disk).
int FlushFile(std::string_view path);

// Flush a directory, so that the names created, renamed or removed in it
// reach the disk (fsync on the directory). A file system that cannot flush
// a directory (it says EINVAL) counts as flushed. 0, or the DOS error: 3
// no such directory, 101 the disk would not take it.
int FlushDir(std::string_view path);

// The durable rename: flush from, rename it over to in one step (as
// ReplaceFile does, taking over the old file's mode and owner), then flush
// the directory that holds to. On 0 the new file is on the disk under its
// name; on an error the rename may or may not have happened: whatever the
// new file replaces must stay until the caller has seen 0.
int DurableReplace(std::string_view from, std::string_view to);

}  // namespace dos
