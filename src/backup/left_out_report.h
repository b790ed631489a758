// SPDX-License-Identifier: MIT
// left_out_report.h: the files left out of a backup that was made, in
// words: each with its true cause, what became of its last backed-up copy,
// and what to do about it.
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_outcome.h"

// A host name as a report line can show it: control characters (a newline
// would end the line) and bytes that are no UTF-8 as \xNN, the rest as it
// is.
std::string ShownName(std::string_view name);

// Why file is left out, as one clause: "this user may not read it
// (permission denied)", the restore's reason for its name, "it is 4 GB or
// larger, which Arj.Exe's archives cannot hold". program is the archiver
// program's name.
std::string OmitCauseText(const OmittedFile& file, std::string_view program);

// A Warning line as the file is found: "Data Directory: Users.Bak is left
// out: <cause>".
void WarnOmitted(std::string_view label, const OmittedFile& file, std::string_view program = {});

// The closing report of a run that left files out (Warning lines): each
// file under its area with its cause and its last copy (carried into the
// new area archive, with that copy's time, or none in any backup), then the
// advice that fits the causes. Nothing when no file was left out.
void ReportLeftOutFiles(const BackupOutcome& outcome);
