// SPDX-License-Identifier: MIT
// run_summary.cpp: the closing line of a backup run, from its outcome.
//
// The figures are those of the outcome: the files the scan handed to the
// archiver and their bytes, and the size of the archive that was read
// back; nothing is counted twice or guessed.
#include "report/run_summary.h"

#include "backup/report_text.h"
#include "config/backup_area.h"
#include "console/run_output.h"
#include "platform/cp437.h"

std::string ClosingLine(const BackupOutcome& outcome, std::string_view combinedName, std::uint64_t elapsedMs) {
  int areas = 0;
  std::uint64_t files = 0, bytes = 0;
  std::string failed;
  int failedCount = 0;
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    if (slot.Result == SlotResult::Done) {
      ++areas;
      files += slot.Files;
      bytes += slot.Bytes;
    } else if (slot.Result == SlotResult::Failed) {
      failed += (failedCount++ ? ", " : "") + std::string(Area(area).Label);
    }
  }
  const SlotReport& combined = outcome.Slot[CombinedSlot];
  const int reused = outcome.ReusedCount();
  std::string done = std::to_string(areas) + (areas == 1 ? " area" : " areas") +
                     (reused ? " (" + std::to_string(reused) + " reused)" : std::string()) + ", " +
                     FilesText(files) + ", " + SizeText(bytes);
  std::string archive;
  if (combined.Result == SlotResult::Done)
    archive = " in " + std::string(combinedName) + (combined.Reused ? " (kept)" : "") + ", " +
              SizeText(combined.ArchiveSize);
  else if (combined.Cause == FailCause::HeldBack)
    archive = "; " + std::string(combinedName) + " kept as it was";
  else
    archive = "; no new " + std::string(combinedName);
  const std::string time = ", " + SecondsText(elapsedMs);
  if (!outcome.AnyFailed() && outcome.OmittedCount() != 0)
    return "Backup made, " + FilesText(outcome.OmittedCount()) + " left out: " + done + archive + time;
  if (!outcome.AnyFailed()) return "Backup complete: " + done + archive + time;
  if (failedCount == 0) failed = std::string(combinedName);
  return "Backup FAILED: " + failed + (failedCount > 1 ? " failed; " : " failed; ") + done + archive + time;
}

void WriteClosingLine(const BackupOutcome& outcome, std::uint64_t elapsedMs) {
  // On a terminal it stands under the reprinted last screen.
  const bool leftOut = outcome.OmittedCount() != 0;
  RunLine(outcome.AnyFailed() ? LineKind::Failure : leftOut ? LineKind::Warning : LineKind::Info,
          ClosingLine(outcome, cp437::NameToUtf8(outcome.CombinedName), elapsedMs));
}
