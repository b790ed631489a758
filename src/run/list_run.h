// SPDX-License-Identifier: MIT
// list_run.h: `qmbackup --list [ARCHIVE]`, the backups there are and what
// each holds, read with the reader and nothing written.
#pragma once

#include <string>
#include <vector>

#include "run/command_line.h"

// The columns of a plain table: each cell of a column padded to the
// column's widest cell, two blanks between columns, the columns named in
// rightAligned (0-based) aligned to the right; no blanks at a line's end.
std::vector<std::string> AlignedRows(const std::vector<std::vector<std::string>>& rows,
                                     const std::vector<int>& rightAligned);

// Without ARCHIVE: every archive of the backup set of the configured
// backup directory (BackupSetArchives), newest first, a row each: name,
// time, size in bytes, the areas it holds. With ARCHIVE (a DOS or Linux
// path, or a name in the backup directory): each area it holds, with its
// files (name, size in bytes, time as stored). The same lines on a
// terminal and in a pipe, on standard output; area archives are read from
// a private temporary directory that is removed again, and nothing else is
// written. Ends the process: 0 listed; 1 no configuration (without
// ARCHIVE), no such archive, no reader, or an archive that cannot be read.
[[noreturn]] void ListRun(const CommandLine& line);

constexpr int ExitListProblem = 1;
