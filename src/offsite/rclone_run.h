// SPDX-License-Identifier: MIT
// rclone_run.h: one run of rclone, through the backup steps' door for child
// programs, with what it printed split into its result and its messages.
//
// rclone is started directly (never through a shell), with standard input
// from /dev/null, and reads its own configuration as it always does
// (RCLONE_CONFIG, or its default file); it is never asked for a password
// on a terminal. Its log lines are kept only after WithoutSecrets.
#pragma once

#include <string>
#include <vector>

#include "backup/archiver_run.h"
#include "backup/child_runner.h"

// The program and the Debian package that brings it.
inline constexpr const char* RcloneProgram = "rclone";
inline constexpr const char* RclonePackage = "rclone";

struct RcloneRun {
  ChildRun Run;                       // how it ended (Error 2: rclone is not installed)
  std::string Out;                    // what it printed that is no log line: a listing, a hash
  std::vector<std::string> Messages;  // its log lines, the last ones, date and time cut, secrets masked
  bool Ok() const { return Run.Succeeded(); }
  // The last lines worth showing for a failure: its messages, else the end
  // of what it printed (a usage error has no log line), secrets masked.
  std::vector<std::string> LastLines() const;
};

// Run rclone with args (each one argument, as given), quietly: only its
// errors are logged.
RcloneRun RunRclone(ChildRunner& runner, const std::vector<std::string>& args);
