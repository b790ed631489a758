// SPDX-License-Identifier: MIT
// The run's work directory and the leftovers of killed runs, in a real
// temporary backup directory: only the program's own directories go, and
// never one a living run holds.
#include "backup/work_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos_fs.h"

namespace fs = std::filesystem;

namespace {

class WorkDirTest : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-work.XXXXXX";
    Dir = mkdtemp(tmpl);
    ::setenv("QMB_DRIVE_D", Dir.c_str(), 1);
    dos::ResetDosView();
  }
  void TearDown() override {
    RemoveWorkDir();
    ::unsetenv("QMB_DRIVE_D");
    dos::ResetDosView();
    fs::remove_all(Dir);
  }
  void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(WorkDirTest, MadeHeldAndRemovedWholeLeavingHostFilesAlone) {
  for (const char* n : {"Main.Zip", "Data.ZIP", "Extra1.zip", "qmb.new.zip", "msgs.zip"}) Touch(Dir / n);
  LString<255> made{};
  ASSERT_EQ(MakeWorkDir("D:\\", made), 0);
  const std::string name(made.View().substr(3, made.View().size() - 4));  // "D:\" ... "\"
  EXPECT_EQ(made.View().back(), '\\');
  EXPECT_EQ(name.substr(0, 9), "Qmb.Work.");
  Touch(Dir / name / "Main.Zip");
  fs::create_directory(Dir / name / "Qmb.Carry.abcdef");
  Touch(Dir / name / "Qmb.Carry.abcdef" / "Data.Zip");
  EXPECT_TRUE(FindLeftovers("D:\\").empty());  // held: a living run's
  RemoveWorkDir();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Data.ZIP", "Extra1.zip", "Main.Zip", "msgs.zip", "qmb.new.zip"}));
}

TEST_F(WorkDirTest, LeftoversOfKilledRunsAreFoundAndRemovedOnly) {
  fs::create_directories(Dir / "Qmb.Work.k1ll3d" / "deep");
  for (int n = 0; n < 100; ++n) {
    char temp[16];
    std::snprintf(temp, sizeof temp, "ARJTEMP.$%02d", n);
    Touch(Dir / "Qmb.Work.k1ll3d" / temp);
  }
  Touch(Dir / "Qmb.Work.k1ll3d" / "deep" / "zi12345");
  fs::create_directory(Dir / "qmb.carry.OLD123");  // any case, as DOS names compare
  fs::create_directory(Dir / "Qmb.Workshop");      // no prefix of ours
  Touch(Dir / "Qmb.Work.file");                     // a file, not a run's directory
  fs::create_directory(Dir / "Other");
  LString<255> made{};
  ASSERT_EQ(MakeWorkDir("D:\\", made), 0);
  EXPECT_EQ(FindLeftovers("D:\\"), (std::vector<std::string>{"qmb.carry.OLD123", "Qmb.Work.k1ll3d"}));  // DOS name order
  RemoveLeftovers("D:\\");
  EXPECT_TRUE(FindLeftovers("D:\\").empty());
  EXPECT_FALSE(fs::exists(Dir / "Qmb.Work.k1ll3d"));
  EXPECT_FALSE(fs::exists(Dir / "qmb.carry.OLD123"));
  EXPECT_TRUE(fs::exists(Dir / "Qmb.Workshop"));
  EXPECT_TRUE(fs::exists(Dir / "Qmb.Work.file"));
  EXPECT_TRUE(fs::exists(Dir / "Other"));
  const std::string_view own = made.View().substr(3, made.View().size() - 4);
  EXPECT_TRUE(fs::is_directory(Dir / std::string(own)));  // this run's stays
}

}  // namespace
