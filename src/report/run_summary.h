// SPDX-License-Identifier: MIT
// run_summary.h: the line that closes what a backup run did, for a sysop
// who reads it in a cron mail or the journal, and under the last screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backup/backup_outcome.h"

// The closing line: "Backup complete: 8 areas, 5,012 files, 41.3 MB in
// QMBackup.Zip, 12.1 MB, 6.2 s" ("8 areas (7 reused), ..." when areas were
// reused; "in QMBackup.Zip (kept), ..." when the last archive stayed as it
// stands), or "Backup FAILED: " with what failed.
std::string ClosingLine(const BackupOutcome& outcome, std::string_view combinedName, std::uint64_t elapsedMs);
// ClosingLine as an Info line, or a Failure line when a slot failed; on a
// terminal it comes under the reprinted last screen.
void WriteClosingLine(const BackupOutcome& outcome, std::uint64_t elapsedMs);
