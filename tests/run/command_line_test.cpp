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
#include "runtime/globals.h"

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

// Each case starts from an earlier run's values (archiver 3, name "Old"),
// so that a case that should clear them shows it.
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
      {{"-B", "NightlyBackup"}, 3, "NightlyB"},         // cut to 8, case as typed
      {{"-b", "one", "/B", "two"}, 3, "two"},
      {{"-B"}, 3, ""},                                  // no value: no override
      {{"-B", "-M"}, 3, "-M"},                          // a value, not an option
      {{"-B", "--help"}, 3, "--help"},                  // a value, not a question
      {{"-A", "-B", "Name"}, 0, "Old"},                 // -B is -A's value; "Name" no option
      {{"-A", "ZIP", "-B", "Daily"}, 1, "Daily"},
      {{"-X", "?", "backup", "-", "/", "-1"}, 3, "Old"},  // ignored
      {{"zip", "-A"}, 0, "Old"},
  };
  for (const OptionCase& c : cases) {
    OverrideArchiver = 3;
    OverrideName.Assign("Old");
    SetCommandLine(c.params);
    ParseCommandLine();
    std::string shown;
    for (const std::string& p : c.params) shown += p + " ";
    EXPECT_EQ(OverrideArchiver, c.archiver) << shown;
    EXPECT_EQ(OverrideName.View(), c.name) << shown;
  }
}

TEST(ParseCommandLineTest, ArchiverNames) {
  struct Case { const char* value; std::uint8_t row; } cases[] = {
      {"ZIP", 1}, {"zip", 1}, {"Arj", 2}, {"lha", 3}, {"RAR", 4},
      {"", 0}, {"ZI", 0}, {"ZIP ", 0}, {"LZH", 0}, {"RARRARRAR", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ArchiverOfName(c.value), c.row) << '"' << c.value << '"';
}

// In an empty directory: the answers end the process with 0 and create
// nothing; -M without "QmBackup.Cfg" ends with 1.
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

TEST_F(CommandLineExitTest, HelpAndVersionEndWithZero) {
  const std::vector<std::string> lines[] = {
      {"--help"}, {"--version"}, {"-A", "zip", "--help"}, {"--version", "-M"}, {"-B", "x", "--help", "-C"},
  };
  for (const auto& params : lines) {
    SetCommandLine(params);
    EXPECT_EXIT(AnswerHelpOrVersion(), ::testing::ExitedWithCode(0), "") << params[0];
  }
  EXPECT_TRUE(DirEmpty());
}

TEST_F(CommandLineExitTest, HelpOrVersionAsAValueIsNoAnswer) {
  SetCommandLine({"-B", "--help", "-A", "--version"});
  AnswerHelpOrVersion();  // returns: both are values
  ParseCommandLine();
  EXPECT_EQ(OverrideName.View(), "--help");
  EXPECT_EQ(OverrideArchiver, 0);
}

TEST_F(CommandLineExitTest, PurgeOnlyWithoutConfigurationEndsWithOne) {
  SetCommandLine({"-M", "-C"});
  EXPECT_EXIT(ParseCommandLine(), ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(DirEmpty());
}

}  // namespace
