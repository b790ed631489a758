// SPDX-License-Identifier: MIT
// file_lock.h: an advisory lock on a file, held until the process ends.
#pragma once

#include <string_view>

namespace dos {

// Create (if needed, mode 0600) and lock the file without waiting. 0 when
// this process now holds the lock; 33 (lock violation) when another process
// holds it; another DOS error when the file cannot be made, 5 (access
// denied) when the name is a symlink, which is never followed. The lock goes with the
// process: nothing needs to release it.
int LockFileForRun(std::string_view path);

}  // namespace dos
