// SPDX-License-Identifier: MIT
// backup_dir.h: the backup directory the run writes its archives into.
#pragma once

#include <string_view>

// Create every missing level of path; the current drive and directory are
// left as they were (a failure to go back ends with the run-time error stop).
// A relative path is taken below the current directory.
void MakeBackupPath(std::string_view path);
