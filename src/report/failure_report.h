// SPDX-License-Identifier: MIT
// failure_report.h: the closing report of a backup in which a slot failed.
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_outcome.h"

// Write, as Failure lines of the run's report (standard error without a
// terminal; the main screen after a terminal run), every failed slot with
// its cause in words, whether an older combined archive is kept, and the
// advice that fits the causes. On a terminal each failed archiver's last
// lines stand under its slot, since the activity window that showed them is
// gone; headless they stand under the slot's summary line already. Writes
// nothing when no slot failed.
void ReportFailedAreas(const BackupOutcome& outcome);
