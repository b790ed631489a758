// failure_report.cpp: a failed archiver run must not read as a good backup.
// The run screen is gone by the time this is written, so the message names
// every failed slot again and says where the cause was shown.
#include "backup/failure_report.h"

#include "backup/backup_area.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "console/crt.h"
#include "run/globals.h"

void ReportFailedAreas(const BackupOutcome& outcome) {
  if (!outcome.AnyFailed()) return;
  crt::WriteLn();
  crt::TextColor(12);
  crt::WriteLn("        The backup is not complete. The archiver failed for:");
  crt::TextColor(11);
  for (int area = 1; area <= AreaCount; ++area) {
    if (!outcome.SlotFailed[area]) continue;
    crt::Write("          ");
    crt::WriteLn(Area(area).Label);
  }
  if (outcome.SlotFailed[CombinedSlot]) {
    std::string_view ext = ArchiverRow(Archivers, Config.ArchiverIndex).Extension.View();
    while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
    crt::Write("          the combined archive ");
    crt::Write(BaseName.View());
    crt::Write(".");
    crt::Write(ext);
    crt::WriteLn(" (no new one was made; any older one is kept)");
  }
  crt::WriteLn();
  crt::TextColor(15);
  crt::WriteLn("        The archiver's own messages said why, in the activity window.");
  crt::WriteLn("        Check the archiver path (qmbackup -C) and the directories named.");
  crt::WriteLn();
}
