// SPDX-License-Identifier: MIT
// Tests of the command-line options that change a backup run (-A, -B) and
// of the ones that end the process before any backup (--help, --version,
// -M without a configuration). The runs of -C and -M over real
// configurations are whole-program tests.
#include "run/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_params.h"

namespace {

// Hand the parameters to the DOS view as main() would.
void SetCommandLine(std::vector<std::string> params) {
  static std::vector<std::string> keep;
  static std::vector<char*> argv;
  keep = std::move(params);
  keep.insert(keep.begin(), "qmbackup");
  argv.clear();
  for (std::string& s : keep) argv.push_back(s.data());
  argv.push_back(nullptr);
  dos::SetParams(static_cast<int>(keep.size()), argv.data());
}

struct OptionCase {
  std::vector<std::string> params;
  std::uint8_t archiver;
  std::string name;
};

// "Old" stands for a run with no -B: the name stays the earlier one.
TEST(ParseCommandLineTest, ArchiverAndNameOptions) {
  const OptionCase cases[] = {
      {{"-a", "zip"}, 1, "Old"},
      {{"/A", "Zip"}, 1, "Old"},
      {{"-A", "ZIP"}, 1, "Old"},
      {{"-A", "arj"}, 2, "Old"},
      {{"/a", "LHA"}, 3, "Old"},
      {{"-A", "rar"}, 4, "Old"},
      {{"-A", "PKZIP"}, 0, "Old"},
      {{"-A", "ZIPPER"}, 0, "Old"},
      {{"-A", "ZIP", "-A", "XYZ"}, 0, "Old"},          // the later -A wins, even naming none
      {{"-A", "XYZ", "-A", "arj"}, 2, "Old"},
      {{"-A"}, 0, "Old"},                               // no value: none
      {{"-Archiver", "lha"}, 3, "Old"},                 // judged on the first two characters
      {{"/all", "rar"}, 4, "Old"},
      {{"-AVeryLongOption", "zip"}, 1, "Old"},
      {{"-B", "NightlyBackup"}, 0, "NightlyB"},         // cut to 8, case as typed
      {{"-b", "one", "/B", "two"}, 0, "two"},
      {{"-B"}, 0, ""},                                  // no value: no override
      {{"-B", "-M"}, 0, "-M"},                          // a value, not an option
      {{"-B", "--help"}, 0, "--help"},                  // a value, not a question
      {{"-A", "-B", "Name"}, 0, "Old"},                 // -B is -A's value; "Name" no option
      {{"-A", "ZIP", "-B", "Daily"}, 1, "Daily"},
      {{"-X", "?", "backup", "-", "/", "-1"}, 0, "Old"},  // ignored
      {{"zip", "-A"}, 0, "Old"},
  };
  for (const OptionCase& c : cases) {
    SetCommandLine(c.params);
    const CommandLine line = ParseCommandLine();
    std::string shown;
    for (const std::string& p : c.params) shown += p + " ";
    EXPECT_EQ(line.Archiver, c.archiver) << shown;
    EXPECT_EQ(line.NameGiven ? std::string(line.Name.View()) : "Old", c.name) << shown;
    EXPECT_EQ(line.Action, RunAction::Backup) << shown;
  }
}

TEST(ParseCommandLineTest, ArchiverNames) {
  struct Case { const char* value; std::uint8_t row; } cases[] = {
      {"ZIP", 1}, {"zip", 1}, {"Arj", 2}, {"lha", 3}, {"RAR", 4},
      {"", 0}, {"ZI", 0}, {"ZIP ", 0}, {"LZH", 0}, {"RARRARRAR", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiverOfName(c.value), c.row) << '"' << c.value << '"';
}

// What each line asks for: the first of -C, -M, --check and --restore
// names the run; a question anywhere (not as a value) wins over all; an
// unknown "--" option is refused.
TEST(ParseCommandLineTest, Actions) {
  struct Case { std::vector<std::string> params; RunAction action; } cases[] = {
      {{}, RunAction::Backup},
      {{"-C"}, RunAction::Editor},
      {{"/c", "-M"}, RunAction::Editor},
      {{"-Maint"}, RunAction::PurgeOnly},
      {{"-M", "-C"}, RunAction::PurgeOnly},
      {{"--check"}, RunAction::Check},
      {{"--help"}, RunAction::Help},
      {{"--version"}, RunAction::Version},
      {{"-A", "zip", "--help"}, RunAction::Help},
      {{"--version", "-M"}, RunAction::Version},
      {{"-B", "x", "--help", "-C"}, RunAction::Help},
      {{"-h"}, RunAction::Help},
      {{"-HELP"}, RunAction::Help},
      {{"/?"}, RunAction::Help},
      {{"-?"}, RunAction::Help},
      {{"/h"}, RunAction::Help},
      {{"-M", "/Hilfe"}, RunAction::Help},
      {{"--dry-run", "--help"}, RunAction::Help},
      {{"--dry-run"}, RunAction::Refused},
      {{"--usage"}, RunAction::Refused},
      {{"-M", "--"}, RunAction::Refused},
      {{"--restore"}, RunAction::Refused},
      {{"-B", "--dry-run"}, RunAction::Backup},         // a value
      {{"-A", "-h"}, RunAction::Backup},                // a value
      {{"--restore", "/tmp/r"}, RunAction::Restore},
      {{"--verbose"}, RunAction::Backup},
  };
  for (const Case& c : cases) {
    SetCommandLine(c.params);
    const CommandLine line = ParseCommandLine();
    std::string shown;
    for (const std::string& p : c.params) shown += p + " ";
    EXPECT_EQ(line.Action, c.action) << shown;
    if (c.action == RunAction::Refused) {
      EXPECT_FALSE(line.Refusal.empty()) << shown;
    }
  }
}

TEST(ParseCommandLineTest, RestoreAndVerbose) {
  SetCommandLine({"--verbose", "--restore", "/tmp/into", "NIGHTLY.ZIP", "-A", "arj"});
  CommandLine line = ParseCommandLine();
  EXPECT_EQ(line.Action, RunAction::Restore);
  EXPECT_EQ(line.RestoreDir, "/tmp/into");
  EXPECT_EQ(line.RestoreArchive, "NIGHTLY.ZIP");
  EXPECT_TRUE(line.Verbose);
  EXPECT_EQ(line.Archiver, 2);
  SetCommandLine({"--restore", "/tmp/into", "-M"});
  line = ParseCommandLine();
  EXPECT_EQ(line.RestoreArchive, "");
  EXPECT_FALSE(line.Verbose);
}

// Each warning names the parameter and, for -A and -B, what is used instead.
TEST(ParseCommandLineTest, Warnings) {
  struct Case { std::vector<std::string> params; std::vector<std::string> warnings; } cases[] = {
      {{"-A", "zip", "-B", "Nightly"}, {}},
      {{"-X", "zip"}, {"Parameter \"-X\" is not an option of QMBackup and was ignored.",
                       "Parameter \"zip\" is not an option of QMBackup and was ignored."}},
      {{"-A", "ZOO"}, {"-A \"ZOO\" names no archiver (ZIP, ARJ, LHA or RAR): the configured archiver is used."}},
      {{"-A", "ZOO", "-A", "lha"}, {}},
      {{"-B", "NIGHTLY12"}, {"-B \"NIGHTLY12\" is longer than 8 characters: the archive is named \"NIGHTLY1\"."}},
      {{"-B", "NIGHTLY1"}, {}},
  };
  for (const Case& c : cases) {
    SetCommandLine(c.params);
    EXPECT_EQ(ParseCommandLine().Warnings, c.warnings) << c.params[0] << ' ' << c.params[1];
  }
}

// In an empty directory: the answers end the process with 0 (a refusal
// with 1) and create nothing.
class CommandLineExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/qmb-cli.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
  }
  bool DirEmpty() const { return std::filesystem::is_empty(dir_); }
  std::filesystem::path saved_, dir_;
};

TEST_F(CommandLineExitTest, AnswersEndTheProcess) {
  struct Case { std::vector<std::string> params; int code; } cases[] = {
      {{"--help"}, 0}, {{"--version"}, 0}, {{"/?"}, 0}, {{"--dry-run"}, 1}, {{"--restore"}, 1},
  };
  for (const Case& c : cases) {
    SetCommandLine(c.params);
    const CommandLine line = ParseCommandLine();
    EXPECT_EXIT(AnswerHelpOrVersion(line), ::testing::ExitedWithCode(c.code), "") << c.params[0];
  }
  SetCommandLine({"-M"});
  AnswerHelpOrVersion(ParseCommandLine());  // returns: not a question
  EXPECT_TRUE(DirEmpty());
}

}  // namespace
