// SPDX-License-Identifier: MIT
// work_dir.h: the run's own directory inside the backup directory, and the
// leftovers of runs that ended without their clean-up.
//
// A run makes its area archives, the archivers' temporary files, its
// carried copies and the new combined archive in a directory of its own
// (WorkDirPrefix and six random characters, mode 0700), held with a lock
// for as long as the process lives. So no entry of the backup directory
// that the program did not make is ever removed or renamed, whatever its
// name, and a killed run's leftovers are told from a living run's work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lstring.h"

// The leftovers in backupDir (a full DOS directory ending in a backslash),
// looked at only: the work and carry directories (by their prefixes) that
// are this user's and that no living process holds. Names, in name order.
std::vector<std::string> FindLeftovers(std::string_view backupDir);

// Remove every leftover FindLeftovers names, with everything in it (an
// archiver's temporary files too), a line naming each. One that cannot be
// removed is a warning; the run goes on. Called under the run lock.
void RemoveLeftovers(std::string_view backupDir);

// Make this run's work directory in backupDir and hold it; made is its
// full DOS path with a closing backslash. From here until RemoveWorkDir,
// the process's end (a run-time error stop, Ctrl-C, SIGTERM) removes it
// with all it holds. 0, or the DOS error of the directory that could not
// be made (made is then empty).
int MakeWorkDir(std::string_view backupDir, LString<255>& made);

// Remove the work directory now, with all it holds; nothing when there is
// none. Called once the new combined archive is on the disk.
void RemoveWorkDir();
