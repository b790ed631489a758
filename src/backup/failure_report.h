// failure_report.h: the closing message of a backup in which an archiver
// run failed.
#pragma once

#include "backup/backup_outcome.h"

// Write, framed by empty lines and indented as the program's other closing
// messages, which slots failed (each by its run screen label, the combined
// archive by its name) and what to look at. Writes nothing when none failed.
void ReportFailedAreas(const BackupOutcome& outcome);
