// SPDX-License-Identifier: MIT
// file_lock.h: an advisory lock on a file, held until the process ends.
#pragma once

#include <string_view>

namespace dos {

// Create (if needed, mode 0600) and lock the file without waiting beyond
// 80 ms (a passing RunLockHolder question). 0 when this process now holds
// the lock; 33 (lock violation) when another process holds it; another DOS error when the file cannot be made, 5 (access
// denied) when the name is a symlink, which is never followed. The lock goes with the
// process: nothing needs to release it.
int LockFileForRun(std::string_view path);

// Whether another process holds the run lock on the file now, asked
// without making the file and without keeping any lock: 0 with holder set
// to that process's id (or -1 when the system does not say which) when it
// is held, 0 with holder 0 when it is free, 2 when there is no such file,
// 5 when it is a symlink (never followed) or cannot be opened.
int RunLockHolder(std::string_view path, long& holder);

}  // namespace dos
