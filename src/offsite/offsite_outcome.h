// SPDX-License-Identifier: MIT
// offsite_outcome.h: what the off-site step did, for its lines, the closing
// report, the JSON result, the metrics file and the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class OffsiteState : std::uint8_t {
  Off,      // no off-site place is set
  NotRun,   // set, but this run made nothing to copy (Reason says why)
  Done,     // copied, checked there, in place, the remote purged
  Failed,   // a step failed (Step, Reason, LastLines); the local set is untouched
};

// The steps, in their order.
enum class OffsiteStep : std::uint8_t { None, Copy, Check, Rename, Purge };

struct OffsiteOutcome {
  OffsiteState State = OffsiteState::Off;
  OffsiteStep Step = OffsiteStep::None;  // Failed: the step that failed
  std::string Remote;                    // the place, as set ("bk:backups")
  std::string Name;                      // the archive copied ("QMB-1225.Zip")
  std::string Destination;               // where it went ("bk:backups/QMB-1225.Zip")
  std::uint64_t Size = 0;                // its bytes
  std::string HashType;                  // the hash it was checked by ("md5")
  std::string Hash;                      // that hash, the same here and there
  bool Purged = false;                   // the remote purge ran
  std::vector<std::string> PurgedNames;  // the dated archives it deleted there
  std::string Reason;                    // NotRun or Failed: one line, why
  std::vector<std::string> LastLines;    // Failed: rclone's own last lines, secrets masked
  std::uint64_t ElapsedMs = 0;
};

// The name of a step in the run's lines and its JSON ("copy", "check", ...).
const char* StepName(OffsiteStep step);
// The name of a state in the JSON ("off", "not-run", "done", "failed").
const char* StateName(OffsiteState state);

// The run's exit code when the backup was made and verified here but its
// off-site copy failed.
constexpr int ExitOffsiteFailed = 12;
