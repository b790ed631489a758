// SPDX-License-Identifier: MIT
// run_summary_test.cpp: the closing line of a run from its outcome.
#include "report/run_summary.h"

#include <gtest/gtest.h>

namespace {

// Each case takes a fresh copy of this two-area outcome, changes it and compares the whole
// sentence that ClosingLine builds from it, the archive's name and the milliseconds. The totals
// are sums over the areas: 12 and 5000 files give 5,012, and 41300000 bytes read as 41.3 MB.
BackupOutcome TwoAreas() {
  BackupOutcome o;
  for (int s = 1; s <= 10; ++s) o.Slot[s].Result = SlotResult::Skipped;
  o.Slot[1].Result = SlotResult::Done;
  o.Slot[1].Files = 12;
  o.Slot[1].Bytes = 41300000;
  o.Slot[2].Result = SlotResult::Done;
  o.Slot[2].Files = 5000;
  o.Slot[2].Bytes = 0;
  o.Slot[CombinedSlot].Result = SlotResult::Done;
  o.Slot[CombinedSlot].ArchiveSize = 12100000;
  return o;
}

TEST(RunSummary, ClosingLine) {
  BackupOutcome good = TwoAreas();
  EXPECT_EQ(ClosingLine(good, "QMBackup.Zip", 6200),
            "Backup complete: 2 areas, 5,012 files, 41.3 MB in QMBackup.Zip, 12.1 MB, 6.2 s");

  BackupOutcome failed = TwoAreas();
  // The failed area drops out of the count, leaving 1 area and 12 files; the bytes stay because
  // slot 2 had none.
  failed.Fail(2, RunOf(0, 12));
  EXPECT_EQ(ClosingLine(failed, "QMBackup.Zip", 400),
            "Backup FAILED: Data Directory failed; 1 area, 12 files, 41.3 MB in QMBackup.Zip, 12.1 MB, 0.4 s");

  BackupOutcome held = TwoAreas();
  held.Fail(2, RunOf(0, 12));
  held.Fail(CombinedSlot, FailCause::HeldBack);
  EXPECT_EQ(ClosingLine(held, "QMB-1222.Arj", 400),
            "Backup FAILED: Data Directory failed; 1 area, 12 files, 41.3 MB; QMB-1222.Arj kept as it was, 0.4 s")
      << "a combined archive held back is not a new one";

  BackupOutcome kept = TwoAreas();
  // Reused areas still count in the totals.
  kept.Slot[1].Reused = kept.Slot[2].Reused = kept.Slot[CombinedSlot].Reused = true;
  EXPECT_EQ(ClosingLine(kept, "QMBackup.Zip", 300),
            "Backup complete: 2 areas (2 reused), 5,012 files, 41.3 MB in QMBackup.Zip (kept), 12.1 MB, 0.3 s")
      << "the last archive left as it stands";

  BackupOutcome none;
  // Goes one slot further than the loop in TwoAreas, to 11.
  for (int s = 1; s <= 11; ++s) none.Slot[s].Result = SlotResult::Skipped;
  EXPECT_EQ(ClosingLine(none, "QMBackup.Zip", 10), "Backup complete: 0 areas, 0 files, 0 bytes; no new QMBackup.Zip, 0.0 s");
}

}  // namespace
