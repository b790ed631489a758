// failure_report.cpp: a failed archiver run must not read as a good backup.
// The run screen is gone by the time this is written, so the message names
// every failed slot again and says where the cause was shown.
#include "backup/failure_report.h"

#include "backup/backup_area.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "console/crt.h"
#include "platform/text.h"
#include "runtime/globals.h"

namespace {

// Why one archiver run failed, in the words a sysop needs to act on it.
void WriteCause(const ChildRun& run) {
  crt::Write(": ");
  switch (run.Error) {
    case 0:
      if (run.ExitStatus > 128) {
        crt::Write("the archiver was stopped by signal ");
        crt::WriteNumber(run.ExitStatus - 128);
      } else if (run.ExitStatus != 0) {
        crt::Write("the archiver ended with exit status ");
        crt::WriteNumber(run.ExitStatus);
      } else {
        crt::Write("the archive it should have made is missing");
      }
      break;
    case 2:
      crt::Write("the archiver program was not found");
      if (!run.Detail.empty()) {
        crt::WriteLn();
        crt::Write("            ");
        crt::Write(run.Detail);
      }
      break;
    case 3: crt::Write("a path in the configuration is damaged or missing"); break;
    case 5: crt::Write("the archiver program may not be run (access denied)"); break;
    case 11: crt::Write("the archiver program is not a program for this system"); break;
    default:
      crt::Write("the archiver could not be started (DOS error ");
      crt::WriteNumber(run.Error);
      crt::Write(")");
  }
  crt::WriteLn();
}

}  // namespace

void ReportFailedAreas(const BackupOutcome& outcome) {
  if (!outcome.AnyFailed()) return;
  crt::WriteLn();
  crt::TextColor(12);
  crt::WriteLn("        The backup is not complete. The archiver failed for:");
  crt::TextColor(11);
  for (int area = 1; area <= AreaCount; ++area) {
    if (!outcome.SlotFailed[area]) continue;
    crt::Write("          ");
    crt::Write(Area(area).Label);
    WriteCause(outcome.SlotRun[area]);
  }
  if (outcome.SlotFailed[CombinedSlot]) {
    std::string_view ext = TrimRight(ArchiverRow(Archivers, Config.ArchiverIndex).Extension.View());
    crt::Write("          the combined archive ");
    crt::Write(BaseName.View());
    crt::Write(".");
    crt::Write(ext);
    if (outcome.CombinedHeldBack) {
      crt::WriteLn(": kept as it was, not replaced by an incomplete one");
    } else {
      WriteCause(outcome.SlotRun[CombinedSlot]);
      crt::WriteLn("            (no new one was made; an older one is kept)");
    }
  }
  crt::WriteLn();
  crt::TextColor(15);
  crt::WriteLn("        The archiver's own messages showed in the activity window.");
  crt::WriteLn("        Check the archiver path (qmbackup -C) and the directories named.");
  crt::WriteLn();
}
