// SPDX-License-Identifier: MIT
// check_run.h: `qmbackup --check`, whether tonight's backup would run
// clean, answered without changing anything.
#pragma once

#include "run/command_line.h"

// Loads both configuration files and writes one line per path the run
// would use (its DOS path, the Linux path and its state), the area files
// the user may not read, the archiver program and the host programs it
// needs, whether the reader really reads (a test archive of known contents
// in a private temporary directory, removed after), the backup directory,
// a run that holds its lock now, its free space against what the next run
// needs, Sysop.Log, what a purge would delete, how many backups the
// settings keep and whether the newest combined archive tests good; then a
// closing line. A configuration file or log that is not a regular file (a
// FIFO) is named, never opened. Writes, creates and locks nothing in the
// installation and shows no screen. Ends the process: 0 when a backup
// would run clean, 1 with each problem named otherwise. -A and -B of line
// count as for a run.
// With line.CheckArchive (a DOS path, a Linux path, or a name in the backup
// directory) or line.CheckAll (every archive of the backup set, newest
// first) only the reader's row and a row per archive are written: whether
// it tests good and what it holds. Exit 0 when each does, else 1.
[[noreturn]] void CheckRun(const CommandLine& line);

constexpr int ExitCheckProblems = 1;
