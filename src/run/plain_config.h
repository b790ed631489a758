// SPDX-License-Identifier: MIT
// plain_config.h: "QmBackup.Cfg" read for the commands that write plain
// lines and find the backups through it (--restore without ARCHIVE,
// --list), without the notices and stops of a backup run.
#pragma once

#include <string>

#include "config/backup_config.h"

// Reads QmBackup.Cfg of the current directory into config. False with why
// it cannot: one line naming the file's Linux path and the cause ("missing",
// "a FIFO, not a regular file", "damaged, 12 bytes of 522"). Never waits
// and writes nothing.
bool ReadPlainConfig(BackupConfig& config, std::string& why);
