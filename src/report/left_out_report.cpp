// SPDX-License-Identifier: MIT
// left_out_report.cpp: the files a made backup left out, in words a sysop
// can act on. Each cause calls for its own remedy (a permission, a
// rename, another archiver), so each is named for what it is.
#include "report/left_out_report.h"

#include "backup/left_out_text.h"
#include "config/backup_area.h"
#include "console/run_output.h"

namespace {

// Each file's lines are its own, even where two read alike.
void Line(std::string_view text) { WriteReportLine(LineKind::Warning, text); }

const char* AdviceFor(OmitCause cause) {
  switch (cause) {
    case OmitCause::Unreadable:
      return "Let the user qmbackup runs as read the files named (chmod, chown), or run it as one who may.";
    case OmitCause::NameNotRestored:
      return "Rename the files named: a restore could not give them back under their names.";
    case OmitCause::TooLarge:
      return "Back that area up with zip (-A ZIP, or the archiver in qmbackup -C): it stores files of 4 GB and more.";
  }
  return "";
}

constexpr int CauseCount = 3;

}  // namespace

void ReportLeftOutFiles(const BackupOutcome& outcome) {
  if (outcome.OmittedCount() == 0) return;
  bool advice[CauseCount] = {};
  Line("");
  Line("Files left out of the backup:");
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    for (const OmittedFile& f : slot.Omitted) {
      Line("  " + std::string(Area(area).Label) + ": " + ShownName(f.Name) + ": " +
           OmitCauseText(f, outcome.ArchiverProgram));
      if (f.Carried)
        Line("    its copy of " + (f.CarriedDate.empty() ? std::string("the previous backup") : f.CarriedDate) +
             " is kept in the area's new archive");
      else if (slot.Carried)
        Line("    the area's copy of " + slot.CarriedDate + " is carried over whole");
      else
        Line("    no earlier copy of it is kept in this backup");
      advice[static_cast<int>(f.Cause)] = true;
    }
  }
  Line("What to do:");
  for (int c = 0; c < CauseCount; ++c)
    if (advice[c]) Line("  " + std::string(AdviceFor(static_cast<OmitCause>(c))));
}
