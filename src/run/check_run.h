// SPDX-License-Identifier: MIT
// check_run.h: `qmbackup --check`, whether tonight's backup would run
// clean, answered without changing anything.
#pragma once

#include "run/command_line.h"

// Loads both configuration files and writes one line per path the run
// would use (its DOS path, the Linux path and its state), the archiver
// program and the host programs it needs, the backup directory, Sysop.Log,
// what a purge would delete and whether the newest combined archive tests
// good; then a closing line. Writes, creates and locks nothing and shows
// no screen. Ends the process: 0 when a backup would run clean, 1 with
// each problem named otherwise. -A and -B of line count as for a run.
[[noreturn]] void CheckRun(const CommandLine& line);

constexpr int ExitCheckProblems = 1;
