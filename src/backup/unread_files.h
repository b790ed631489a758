// SPDX-License-Identifier: MIT
// unread_files.h: an archiver's own way of saying that it stored every file
// but some it could not open or find. Such a run's archive is read back
// like any other; the files missing from it are then looked at on the disk
// (gone or changed since the scan: a warning; there but not readable: left
// out), so the words recognised here only let the run on to that check.
#pragma once

#include <string_view>

#include "backup/archiver_run.h"
#include "config/backup_names.h"

// True when run, which did not end well, is an archiver of this extension
// ("Zip", "Arj", "Lzh", "Rar", any case) saying so: zip's exit status 18
// with "could not open for reading" or "Not all files were readable" among
// its last lines, arj's 1 with "Can't open /", "Can't find /" or "Found N
// error(s)!" or its 2 with one of the first two, rar's 6 with "Cannot
// open". lha says nothing of the kind: it
// passes over such a file and ends with 0. False for a run killed by a
// signal or not started.
bool SaysFilesUnread(ArchiveExt ext, const ChildRun& run);
