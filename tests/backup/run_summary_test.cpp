// SPDX-License-Identifier: MIT
// run_summary_test.cpp: the closing line of a run from its outcome, and the
// warning of what an area leaves out.
#include "backup/run_summary.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/backup_area.h"

namespace {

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
  failed.Fail(2, RunOf(0, 12));
  EXPECT_EQ(ClosingLine(failed, "QMBackup.Zip", 400),
            "Backup FAILED: Data Directory failed; 1 area, 12 files, 41.3 MB in QMBackup.Zip, 12.1 MB, 0.4 s");

  BackupOutcome held = TwoAreas();
  held.Fail(2, RunOf(0, 12));
  held.Fail(CombinedSlot, FailCause::HeldBack);
  EXPECT_EQ(ClosingLine(held, "QMB-1222.Arj", 400),
            "Backup FAILED: Data Directory failed; 1 area, 12 files, 41.3 MB; QMB-1222.Arj kept as it was, 0.4 s")
      << "a combined archive held back is not a new one";

  BackupOutcome none;
  for (int s = 1; s <= 11; ++s) none.Slot[s].Result = SlotResult::Skipped;
  EXPECT_EQ(ClosingLine(none, "QMBackup.Zip", 10), "Backup complete: 0 areas, 0 files, 0 bytes; no new QMBackup.Zip, 0.0 s");
}

}  // namespace

namespace {

// A directory of its own under /tmp with the subdirectories named.
struct TempTree {
  std::string Root;
  explicit TempTree(const std::vector<std::string>& subdirs) {
    char tmpl[] = "/tmp/qmb-summary.XXXXXX";
    Root = ::mkdtemp(tmpl);
    for (const std::string& s : subdirs) std::filesystem::create_directory(Root + "/" + s);
  }
  ~TempTree() { std::filesystem::remove_all(Root); }
};

TEST(RunSummary, SubdirectoriesThatAreAreasAreNotLeftOut) {
  TempTree tree({"Data", "Logs", "Uploads"});
  AreaScan scan;
  for (const char* name : {"Data", "Logs", "Uploads"}) scan.Subdirs.Add(name);
  // Data and Logs are areas of the run; Msgs is one too, but missing here.
  const std::vector<std::string> covered = {tree.Root, tree.Root + "/Data", tree.Root + "/Logs/",
                                            tree.Root + "/Msgs"};
  testing::internal::CaptureStderr();
  WarnLeftOut("Main Directory", tree.Root, scan, covered);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Main Directory (" + tree.Root + "): 1 subdirectory is not included: Uploads\n");

  testing::internal::CaptureStderr();
  WarnLeftOut("Main Directory", tree.Root, AreaScan{}, covered);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing left out, nothing said";
}

TEST(RunSummary, TheSubdirectoryLeftOutIsNamedWhenItSortsAfterTheAreas) {
  // A host home with its seven area directories and one more: the one left
  // out sorts last, past the names a line shows, and must still be named.
  const std::vector<std::string> areas = {"Data", "Files", "Lang", "Logs", "Menus", "Msgs", "Text"};
  std::vector<std::string> all = areas;
  all.push_back("Uploads");
  TempTree tree(all);
  LeftOut found;
  for (const std::string& name : all) found.Add(name);
  std::vector<std::string> covered;
  for (const std::string& name : areas) covered.push_back(tree.Root + "/" + name);
  const LeftOut left = UncoveredSubdirs(tree.Root, found, covered);
  EXPECT_EQ(left.Count, 1);
  EXPECT_EQ(left.Shown(), "Uploads");
  EXPECT_EQ(found.Shown(), "Data, Files, Lang, Logs, Menus, ...");
}

}  // namespace
