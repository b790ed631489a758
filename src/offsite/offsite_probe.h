// SPDX-License-Identifier: MIT
// offsite_probe.h: whether the off-site place can take tonight's copy, and
// what it holds, for --check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backup/child_runner.h"

// The probe's file, written and removed at once; its inner dots keep it
// apart from every archive name.
inline constexpr const char* ProbeFileName = "Qmb.Probe.tmp";

struct OffsiteProbe {
  bool Installed = true;        // false: rclone is not installed
  bool Reachable = false;       // the place could be listed (or is reachable but not made yet)
  bool Exists = false;          // the path is there
  bool Writable = false;        // the probe was written there
  bool LeftBehind = false;      // the probe (or a directory it made) could not be removed
  std::size_t Archives = 0;     // combined archives of ours there (QMBackup.*, QMB-nnnn.*)
  std::string Newest;           // the newest of them by time stamp; empty for none
  std::int64_t NewestTime = 0;  // its time stamp, seconds since 1970 UTC
  std::vector<std::string> LastLines;  // rclone's own last lines where a step failed
};

// List remote (or, while it is not there, the place above it), write the
// probe in the first place that is there and remove it, so that nothing is
// left behind and no directory made (a remote's root that is not there, as
// a crypt remote's before its first copy, is made by the probe and removed
// with it); each through rclone as the copy uses
// it. Stops at the first step that fails.
OffsiteProbe ProbeOffsite(ChildRunner& runner, const std::string& remote);
