// SPDX-License-Identifier: MIT
// offsite_copy.h: the copy of a verified combined archive to the off-site
// place, checked there, put in place, and the remote purged by the rule of
// the local set.
//
// The copy goes to a temporary name there (the one a new combined archive
// is made under here, "Qmb.New.Zip") and replaces the archive of its
// own name only once it checked good (size and hash as rclone reads them on
// both sides), so a copy cut short never stands in for the previous one.
// Nothing here touches the local backup set.
#pragma once

#include <cstdint>
#include <string>

#include "backup/child_runner.h"
#include "config/backup_names.h"
#include "offsite/offsite_outcome.h"

struct OffsiteJob {
  std::string Remote;        // "remote:path", as OffsiteProblem accepts it
  std::string LocalFile;     // the archive's Linux path (absolute)
  std::string Name;          // its name, here and there ("QMBackup.Zip")
  ArchiveExt Extension;      // the archiver's extension, for the temporary name
  std::uint64_t Size = 0;    // its size here
  bool Purge = false;        // purge the remote after the copy
  std::int64_t Cutoff = 0;   // the purge's cutoff (PurgeCutoff), local time
};

// Copy, check, rename and (with Purge) purge, one line each through RunLine;
// stops at the first step that fails, reporting it with rclone's last lines
// (a Failure line each). rclone not installed: Failed at the copy, with the
// package to install as the reason.
OffsiteOutcome CopyOffsite(ChildRunner& runner, const OffsiteJob& job);

// The closing line of the off-site step: "Off-site copy complete: ..."
// with where the copy went, or "Off-site copy FAILED at the check: ...".
std::string OffsiteClosingLine(const OffsiteOutcome& outcome);
