// SPDX-License-Identifier: MIT
// left_out_report.h: the closing report of a backup that was made but left
// files out: each with its true cause, what became of its last backed-up
// copy, and what to do about it.
#pragma once

#include "backup/backup_outcome.h"

// The closing report of a run that left files out (Warning lines): each
// file under its area with its cause and its last copy (carried into the
// new area archive, with that copy's time, or none in any backup), then the
// advice that fits the causes. Nothing when no file was left out.
void ReportLeftOutFiles(const BackupOutcome& outcome);
