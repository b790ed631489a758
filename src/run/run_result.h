// SPDX-License-Identifier: MIT
// run_result.h: the run's result for programs, written at the end of the
// process however it ends (the run's own end, a refusal, the run-time
// error stop, Ctrl-C): the --json object on standard output, and the
// metrics file when one is set.
#pragma once

#include <string>

#include "report/run_report.h"

// From here the run's report is kept, and the exit chain writes it at the
// end: as JSON on standard output with json (standard output then carries
// nothing else: see KeepStdoutForResult), and as metrics once
// SetMetricsFile named a file. command: "backup", "offsite", "check",
// "list", "restore". Called once, before anything is written.
void BeginRunResult(const std::string& command, bool json);

// The report the run fills as it goes (its outcome, its off-site step).
RunReport& RunResult();

// The metrics file of a backup run or --offsite (a Linux path; empty:
// none). At the end it is replaced whole and durably with this run's
// metrics, the kept times read from the file it replaces; a run that found
// the backup directory held by another (exit 33) leaves it alone. A file
// that cannot be written is named in a warning; the exit code stays.
void SetMetricsFile(const std::string& hostPath);
