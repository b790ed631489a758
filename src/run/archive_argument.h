// SPDX-License-Identifier: MIT
// archive_argument.h: an archive named on the command line (--check
// ARCHIVE, --list ARCHIVE), as a DOS path.
#pragma once

#include <string_view>

#include "platform/lstring.h"

// "C:\BACKUPS\QMB-1224.Zip" for a name typed on the command line: a DOS
// path ("X:..."), a Linux path (one with a "/"), or a name in the backup
// directory when one of that name is there (else in the current
// directory). backupDir may be empty (no configuration). Looks, changes
// nothing.
LString<255> ArchiveOfArgument(std::string_view typed, std::string_view backupDir);
