// SPDX-License-Identifier: MIT
// slot_lines_test.cpp: the warning of what an area leaves out.
#include "backup/slot_lines.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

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
