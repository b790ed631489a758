// SPDX-License-Identifier: MIT
// slot_lines.h: the lines that say, as the steps go, what each slot of a
// backup did and what an area leaves out, for a sysop who reads them in a
// cron mail or the journal rather than on the run screen. The report at
// the run's end is report/'s.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/area_scan.h"
#include "backup/backup_outcome.h"
#include "config/backup_config.h"

// Warnings for what an area's archiver leaves out: its subdirectories (an
// area is never recursed) and its special files (FIFOs, sockets, devices,
// dangling links), each as a count and the first names. hostDir names the
// area's directory in the line; a subdirectory that is itself one of
// covered (the host directories of the areas this run backs up, such as
// Data under the host's home) is not left out. Nothing when nothing is.
// The subdirectories of hostDir among found that are not themselves one of
// covered (host directories, as WarnLeftOut takes them).
LeftOut UncoveredSubdirs(std::string_view hostDir, const LeftOut& found, const std::vector<std::string>& covered);

// A third warning, for the files that are packed although code page 437
// cannot show their names (UnshownText).
//
// A tree (an area whose subdirectories are included) warns instead of the
// links to directories it did not follow and the subdirectories it could
// not read; its special files are named by their paths. declined: the
// sysop chose to leave this area's subdirectories out, and is not told
// again.
void WarnLeftOut(std::string_view label, std::string_view hostDir, const AreaScan& scan,
                 const std::vector<std::string>& covered, bool declined = false);

// What a line says of the files whose host names code page 437 cannot show:
// how many, that they are backed up all the same but no DOS program sees
// them, and the first names (stray bytes as \xNN). Empty when there are none.
std::string UnshownText(const LeftOut& unshown);

// Without a terminal, area 1..10's line once its outcome is known: files,
// bytes read and archive size (a reused area: its files unchanged and the
// archive its copy came from), or empty, or skipped; a failed area as a
// Failure line with its cause and its archiver's last lines under it; an
// extra path that is set but names no directory as a Warning. On a
// terminal the run screen says this: nothing.
void WriteAreaLine(const BackupOutcome& outcome, const BackupConfig& config, int area);
// The same for the combined archive: its size, kept as it stands (every
// area reused from it, nothing new made), kept as it was (held back),
// failed, or nothing to pack.
void WriteCombinedLine(const BackupOutcome& outcome);
