// SPDX-License-Identifier: MIT
// run_output.h: the run's own report lines and how much of a run is shown.
//
// Every warning, failure and summary line of a run goes through RunLine.
// Without a terminal (cron, a pipe, the journal) an Info line goes to
// standard output, a Warning or Failure to standard error, so a crontab's
// ">/dev/null" still mails what went wrong; where a stream is the systemd
// journal each line carries its priority ("<6>", "<4>", "<3>"). On a
// terminal the lines are kept while the screen is shown and written on the
// main screen once it is given back, so they outlive the run screen.
// A line already written in this run is not written again; empty lines
// always are. Output that cannot be written is dropped.
#pragma once

#include <string_view>

enum class LineKind { Info, Warning, Failure };

// One line (UTF-8, without its line break).
void RunLine(LineKind kind, std::string_view text);

// RunLine without the check for a repeat.
void WriteReportLine(LineKind kind, std::string_view text);

// Called with every line WriteReportLine writes or keeps, for a result
// that lists the run's lines (--json); null for none.
using RunLineObserver = void (*)(LineKind kind, std::string_view text);
void ObserveRunLines(RunLineObserver observer);

// True the first time this run sees text as a line (empty text: always
// true). Shared by every writer of headless lines, so a banner or notice
// that an archiver or the program repeats shows once.
bool FirstTimeLine(std::string_view text);

// --verbose: every line the archivers write is shown, also without a
// terminal. Off by default: headless, only a failed archiver's last lines.
void SetVerboseOutput(bool on);
bool VerboseOutput();

// True when a child's lines are shown as they come: on a terminal (the
// activity window) or with --verbose.
bool ChildLinesShown();

// The line a run ends with when a break (Ctrl-C, SIGTERM, SIGHUP) ends
// it on a terminal: what, then " interrupted (Ctrl-C)." ("Backup
// interrupted (Ctrl-C)."). Empty (the default): no such line.
void SetInterruptedWhat(std::string_view what);

// Write the lines kept while the screen was shown, after the terminal is
// given back. Called by the console layer's shutdown; safe to call again.
void WriteKeptRunLines();
