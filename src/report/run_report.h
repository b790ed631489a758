// SPDX-License-Identifier: MIT
// run_report.h: what one run of the program did, as programs read it: the
// --json object on standard output, and the metrics file in the Prometheus
// text format that node_exporter's textfile collector picks up.
//
// Both are built from the same record, filled by the run as it goes and
// finished with the exit code, so the JSON, the metrics and the exit code
// never disagree. Neither holds anything of rclone's configuration; the
// off-site lines in them have passed through WithoutSecrets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_outcome.h"
#include "offsite/offsite_outcome.h"

// One line of --check: its verdict ("ok", "note", "PROBLEM"), what it is
// about ("Backup Directory") and what it says.
struct CheckLine {
  std::string Verdict, What, Text;
};

// One of the run's own report lines, as it wrote them (standard output for
// "info", standard error for "warning" and "failure").
struct ReportLine {
  std::string Kind, Text;
};

// --list: an archive of the backup set, with its areas (and, for --list
// ARCHIVE, each area's files).
struct ListedFile {
  std::string Name, Modified;  // Modified "YYYY-MM-DD hh:mm:ss", empty when not stored
  std::uint64_t Size = 0;
  bool IsLink = false;
};
struct ListedArea {
  std::string Name;              // "Main"
  std::string Member;            // its member in the combined archive, "Main.Zip"
  bool FilesListed = false;      // --list ARCHIVE: Files (or Cause) say what it holds
  std::vector<ListedFile> Files;
  std::string Cause;             // why its files could not be read; empty when they could
};
struct ListedArchive {
  std::string Name, Path, Modified;  // Modified "YYYY-MM-DD hh:mm"
  std::uint64_t Size = 0;
  std::string Cause;             // why it cannot be read; empty when it can
  std::vector<ListedArea> Areas;
};

struct RunReport {
  std::string Command = "backup";   // "backup", "offsite", "check", "list", "restore"
  int ExitCode = 0;
  std::int64_t StartedAt = 0;       // seconds since 1970 UTC
  std::int64_t EndedAt = 0;
  std::uint64_t DurationMs = 0;
  std::string BackupDir;            // the backup directory's Linux path; empty when not known
  const BackupOutcome* Backup = nullptr;  // the backup steps' outcome; null before them
  OffsiteOutcome Offsite;
  std::vector<CheckLine> Checks;    // --check: its lines, in order
  std::vector<ListedArchive> Listed;  // --list: the archives, newest first
  std::vector<ReportLine> Lines;    // the run's report lines, in order (the first MaxReportLines)
};

// How many of a run's lines the result keeps: a run that left out a
// million files must not make a JSON object of a gigabyte.
constexpr std::size_t MaxReportLines = 10000;

// The word for an exit code in the JSON's "result": "ok", "refused",
// "no-purge-age", "failed", "files-left-out", "offsite-failed", "locked",
// "interrupted", "stopped" (the run-time error stop).
const char* ResultWord(int exitCode);

// The run as one JSON object on one line, closed by a line feed (shape in
// the manual page: "--json"). Names that are not UTF-8 are given with the
// replacement character.
std::string RunJson(const RunReport& report);

// The times the metrics keep from run to run (seconds since 1970 UTC; 0:
// none known, the metric is left out).
struct KeptTimes {
  std::int64_t LastSuccess = 0;  // the end of the last run that ended with 0
  std::int64_t LastBackup = 0;   // ... that made and verified a backup here (0, 11, 12)
  std::int64_t LastOffsite = 0;  // ... whose off-site copy was put in place
};

// The kept times after report's run: kept (read from the previous file)
// moved on where this run qualifies.
KeptTimes KeptAfter(const RunReport& report, KeptTimes kept);

// The metrics of the run in the Prometheus text format, each with its HELP
// and TYPE lines, the kept times among them.
std::string MetricsText(const RunReport& report, const KeptTimes& kept);

// The kept times a metrics file of ours holds (those it lacks stay 0).
KeptTimes KeptTimesIn(std::string_view text);

// Whether exitCode says a backup was made and verified here: 0, 11 (files
// left out) and 12 (its off-site copy failed).
bool IsBackupSuccess(int exitCode);
