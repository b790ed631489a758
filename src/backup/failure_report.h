// SPDX-License-Identifier: MIT
// failure_report.h: why a slot failed, in words, and the closing report of
// a backup in which a slot failed.
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_outcome.h"

// The cause of a failed slot as one clause, with the Linux path or names it
// is about: "the directory /srv/bbs/Data does not exist", "the archiver
// PkZip.Exe ended with exit status 12", "the archive failed its test:
// /srv/bk/Main.Zip", and so on.
// program is the archiver program's name ("PkZip.Exe").
std::string SlotCause(const SlotReport& slot, std::string_view program);

// Write, as Failure lines of the run's report (standard error without a
// terminal; the main screen after a terminal run), every failed slot with
// its cause in words, whether an older combined archive is kept, and the
// advice that fits the causes. On a terminal each failed archiver's last
// lines stand under its slot, since the activity window that showed them is
// gone; headless they stand under the slot's summary line already. Writes
// nothing when no slot failed.
void ReportFailedAreas(const BackupOutcome& outcome);
