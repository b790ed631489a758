// SPDX-License-Identifier: MIT
// offsite_run.h: the off-site step of a backup run, and the run of
// "qmbackup --offsite", which repeats only that step for the newest
// combined archive (after a night the network was down).
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_outcome.h"
#include "config/backup_config.h"
#include "offsite/offsite_outcome.h"
#include "run/command_line.h"

// After a backup run: with an off-site place set (remote, the setting
// offsite; empty for none) and a combined archive
// made and verified in this run (slot 11 done, no slot failed), that
// archive copied there by CopyOffsite, the remote purged when purge (a
// clean run) and config.DaysToKeep is not 0. Off without a place; NotRun,
// with a warning line saying why, after a failed run or one that made no
// archive. The archive is outcome's, in its backup directory.
OffsiteOutcome OffsiteAfterBackup(const std::string& remote, const BackupConfig& config,
                                  const BackupOutcome& outcome, bool purge);

// --offsite: "QmBackup.Cfg" read, the run lock taken, the newest combined
// archive of the backup directory (with -B, that name's; -A chooses the
// extension) copied and checked there and the remote purged, as a run
// does it. Ends the process: 0 done, 12 when a step failed, 1 when no
// place is set or there is no archive to copy.
[[noreturn]] void OffsiteRun(const CommandLine& line);
