// SPDX-License-Identifier: MIT
// Tests of the command-line options that change a backup run (-A, -B) and
// of the ones that end the process before any backup (--help, --version,
// -M without a configuration). The runs of -C and -M over real
// configurations are whole-program tests.
#include "run/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/text_helpers.h"
#include "platform/dos_params.h"
#include "run/option_table.h"
#include "run/usage.h"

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
      {{"/arc", "rar"}, 4, "Old"},                      // ("/all" is --all misspelt: refused)
      {{"-AVeryLongOption", "zip"}, 1, "Old"},
      {{"-B", "NightlyBackup"}, 0, "NightlyB"},         // cut to 8, case as typed
      {{"-b", "one", "/B", "two"}, 0, "two"},
      {{"-B"}, 0, ""},                                  // no value: no override
      {{"-B", "-M"}, 0, "-M"},                          // a value, not an option
      {{"-B", "--help"}, 0, "--help"},                  // a value, not a question
      {{"-A", "-B", "Name"}, 0, "Old"},                 // -B is -A's value; "Name" no option
      {{"-A", "ZIP", "-B", "Daily"}, 1, "Daily"},
      {{"?", "backup", "zip"}, 0, "Old"},                  // words, ignored
      {{"zip", "-A"}, 0, "Old"},
      // The value as DOS takes it: code page 437 (\x8E is \xC3\x84, Ä), cut by characters.
      {{"-B", "abcdefg\xC3\x84"}, 0, "abcdefg\x8E"},
      {{"-B", "abcdefgh\xC3\x84"}, 0, "abcdefgh"},
      {{"-B", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84"}, 0,
       "\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E"},
      {{"-A", "zip\xC3\xA9"}, 0, "Old"},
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
      {{"/Hilfe", "-M"}, RunAction::Help},
      {{"-M", "/Hilfe"}, RunAction::PurgeOnly},          // -M ends the parameters
      {{"-M", "-h"}, RunAction::PurgeOnly},
      {{"-M", "--bogus"}, RunAction::PurgeOnly},
      {{"-C", "--help"}, RunAction::Editor},
      {{"-C", "-restore"}, RunAction::Editor},
      {{"--bogus", "-M"}, RunAction::Refused},          // read before -M
      {{"--restore", "/tmp/r", "-M", "-x"}, RunAction::Restore},
      {{"--dry-run", "--help"}, RunAction::Help},
      {{"--dry-run"}, RunAction::Refused},
      {{"--usage"}, RunAction::Refused},
      {{"-M", "--"}, RunAction::PurgeOnly},
      {{"--"}, RunAction::Refused},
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

// --check takes an archive when the next parameter is no option; --all
// goes with --check alone, and not with an archive.
TEST(ParseCommandLineTest, CheckArchiveAndAll) {
  const struct {
    std::vector<std::string> params;
    RunAction action;
    std::string archive;
    bool all;
    std::string refusal;
  } cases[] = {
      {{"--check"}, RunAction::Check, "", false, ""},
      {{"--check", "QMB-1224.Zip"}, RunAction::Check, "QMB-1224.Zip", false, ""},
      {{"--check", "/srv/b/QMBackup.Zip", "--verbose"}, RunAction::Check, "/srv/b/QMBackup.Zip", false, ""},
      {{"--check", "--all"}, RunAction::Check, "", true, ""},
      {{"--all", "--check"}, RunAction::Check, "", true, ""},
      {{"--check", "-A", "arj"}, RunAction::Check, "", false, ""},
      {{"--all"}, RunAction::Refused, "", true,
       "--all goes with --check: qmbackup --check --all tests every archive of the backup set"},
      {{"--check", "X.Zip", "--all"}, RunAction::Refused, "X.Zip", true, "--check takes an ARCHIVE or --all, not both"},
      {{"-all"}, RunAction::Refused, "", false, "\"-all\" is not an option of QMBackup; did you mean --all?"},
  };
  for (const auto& c : cases) {
    SetCommandLine(c.params);
    const CommandLine line = ParseCommandLine();
    EXPECT_EQ(line.Action, c.action) << c.params[0];
    EXPECT_EQ(line.CheckArchive, c.archive) << c.params[0];
    EXPECT_EQ(line.CheckAll, c.all) << c.params[0];
    EXPECT_EQ(line.Refusal, c.refusal) << c.params[0];
  }
}

// Each warning names the parameter and, for -A and -B, what is used instead.
TEST(ParseCommandLineTest, Warnings) {
  struct Case { std::vector<std::string> params; std::vector<std::string> warnings; } cases[] = {
      {{"-A", "zip", "-B", "Nightly"}, {}},
      {{"stray", "zip"}, {"Parameter \"stray\" is not an option of QMBackup and was ignored.",
                       "Parameter \"zip\" is not an option of QMBackup and was ignored."}},
      {{"-A", "ZOO"}, {"-A \"ZOO\" names no archiver (ZIP, ARJ, LHA or RAR): the configured archiver is used."}},
      {{"-A", "ZOO", "-A", "lha"}, {}},
      {{"-B", "NIGHTLY12"}, {"-B \"NIGHTLY12\" is longer than 8 characters: the archive is named \"NIGHTLY1\"."}},
      {{"-B", "NIGHTLY1"}, {}},
      {{"-B", "abcdefg\xC3\x84"}, {}},  // eight characters, nine bytes
      {{"-B", "Nightly\xC3\x84\xC3\x84"},
       {"-B \"Nightly\xC3\x84\xC3\x84\" is longer than 8 characters: the archive is named \"Nightly\xC3\x84\"."}},
  };
  for (const Case& c : cases) {
    SetCommandLine(c.params);
    EXPECT_EQ(ParseCommandLine().Warnings, c.warnings) << c.params[0] << ' ' << c.params[1];
  }
}

// A parameter that begins with "-" or "/" and names no option is refused,
// named, with the right spelling where it is a long option's name or the
// start of one; a single-dash long name is never the DOS option of its
// first letter (-check is not the editor).
TEST(ParseCommandLineTest, RefusedParameters) {
  struct Case { std::vector<std::string> params; std::string refusal; } cases[] = {
      {{"-restore", "/tmp/r"}, "\"-restore\" is not an option of QMBackup; did you mean --restore?"},
      {{"-check"}, "\"-check\" is not an option of QMBackup; did you mean --check?"},
      {{"/check"}, "\"/check\" is not an option of QMBackup; did you mean --check?"},
      {{"-CHECK"}, "\"-CHECK\" is not an option of QMBackup; did you mean --check?"},
      {{"-verbose"}, "\"-verbose\" is not an option of QMBackup; did you mean --verbose?"},
      {{"-version"}, "\"-version\" is not an option of QMBackup; did you mean --version?"},
      {{"-v"}, "\"-v\" is not an option of QMBackup; did you mean --verbose or --version?"},
      {{"-ver"}, "\"-ver\" is not an option of QMBackup; did you mean --verbose or --version?"},
      {{"-restor"}, "\"-restor\" is not an option of QMBackup; did you mean --restore?"},
      {{"--verb"}, "\"--verb\" is not an option of QMBackup; did you mean --verbose?"},
      {{"--restore=/tmp/r"}, "\"--restore=/tmp/r\" is not an option of QMBackup; did you mean --restore?"},
      {{"-n"}, "\"-n\" is not an option of QMBackup."},
      {{"-q"}, "\"-q\" is not an option of QMBackup."},
      {{"-X"}, "\"-X\" is not an option of QMBackup."},
      {{"/Q"}, "\"/Q\" is not an option of QMBackup."},
      {{"-1"}, "\"-1\" is not an option of QMBackup."},
      {{"-"}, "\"-\" is not an option of QMBackup."},
      {{"/"}, "\"/\" is not an option of QMBackup."},
      {{"/tmp/r"}, "\"/tmp/r\" is not an option of QMBackup."},
      {{"--dry-run"}, "\"--dry-run\" is not an option of QMBackup."},
      {{"-A", "zip", "-n", "-x"}, "\"-n\" is not an option of QMBackup."},  // the first one
      // An option where --restore's DIR belongs is no directory to make.
      {{"--restore", "-x"},
       "--restore needs the directory to restore into, not \"-x\" (a directory whose name begins with \"-\" is"
       " written ./-x)"},
      {{"--restore", "--area", "Data", "/tmp/r"},
       "--restore needs the directory to restore into, not \"--area\" (a directory whose name begins with \"-\""
       " is written ./--area)"},
      // A -B name with a character no DOS name can hold (日本, a stray byte).
      {{"-B", "Daily\xE6\x97\xA5\xE6\x9C\xAC"},
       "-B \"Daily\xE6\x97\xA5\xE6\x9C\xAC\" holds characters no DOS name can (code page 437 has none of"
       " them): give -B a name of up to 8 letters or digits"},
      {{"-B", "caf\xE9"},
       "-B \"caf\\xE9\" holds characters no DOS name can (code page 437 has none of them): give -B a name of"
       " up to 8 letters or digits"},
  };
  for (const Case& c : cases) {
    SetCommandLine(c.params);
    const CommandLine line = ParseCommandLine();
    EXPECT_EQ(line.Action, RunAction::Refused) << c.params[0];
    EXPECT_EQ(line.Refusal, c.refusal) << c.params[0];
  }
  // Still the DOS options: judged on their letter, whatever follows it.
  for (const char* dos : {"-Maint", "/menu", "-Config", "/c", "-Hilfe", "-help", "/HELP", "-?x"}) {
    SetCommandLine({dos});
    EXPECT_NE(ParseCommandLine().Action, RunAction::Refused) << dos;
  }
}

// The rows themselves: every option spelt once, with a help line, long
// names beginning with "--", and --help listing every spelling.
TEST(OptionTableTest, RowsAreWhole) {
  std::vector<std::string> spellings;
  for (const OptionRow& row : OptionRows()) {
    EXPECT_FALSE(row.Long.empty() && row.Letters.empty());
    EXPECT_FALSE(row.Help.empty()) << row.Long;
    EXPECT_NE(row.Apply, nullptr) << row.Long;
    if (!row.Long.empty()) {
      EXPECT_EQ(row.Long.substr(0, 2), "--");
      spellings.emplace_back(row.Long);
    }
    for (char letter : row.Letters) spellings.push_back(std::string("-") + letter);
  }
  std::vector<std::string> sorted = spellings;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return UpcaseStr(a).View() < UpcaseStr(b).View();
  });
  for (std::size_t i = 1; i < sorted.size(); ++i)
    EXPECT_NE(UpcaseStr(sorted[i]).View(), UpcaseStr(sorted[i - 1]).View()) << sorted[i];

  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = ::open_memstream(&text, &size);
  WriteUsage(out);
  std::fclose(out);
  const std::string usage(text, size);
  std::free(text);
  for (const OptionRow& row : OptionRows()) {
    EXPECT_NE(usage.find("\n  " + OptionSpelling(row)), std::string::npos) << row.Long;
  }
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

// A row's handler reads its values through OptionParams: a required one
// whatever it looks like, an optional one only when it is no option.
TEST(OptionTableTest, OptionParams) {
  SetCommandLine({"--restore", "-x", "word", "-y"});
  OptionParams params(2);
  EXPECT_FALSE(params.AtEnd());
  EXPECT_EQ(params.TakeWord(), "");
  EXPECT_EQ(params.Take(), "-x");
  EXPECT_EQ(params.TakeWord(), "word");
  EXPECT_EQ(params.TakeWord(), "");
  EXPECT_EQ(params.Take(), "-y");
  EXPECT_TRUE(params.AtEnd());
  EXPECT_EQ(params.Take(), "");
  EXPECT_EQ(params.Next(), 5);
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

// --set takes every NAME=VALUE up to the next option; one is required.
TEST(ParseCommandLineTest, SetTakesItsPairsUpToTheNextOption) {
  SetCommandLine({"--set", "Days to Keep=7", "offsite=nas:bbs", "--verbose"});
  CommandLine line = ParseCommandLine();
  EXPECT_EQ(line.Action, RunAction::SetConfig);
  EXPECT_EQ(line.Sets, (std::vector<std::string>{"Days to Keep=7", "offsite=nas:bbs"}));
  EXPECT_TRUE(line.Verbose);

  SetCommandLine({"--set", "--verbose"});
  line = ParseCommandLine();
  EXPECT_EQ(line.Action, RunAction::Refused);
  EXPECT_EQ(line.Refusal, "--set needs NAME=VALUE (for example \"Days to Keep=7\")");

  SetCommandLine({"--show-config"});
  EXPECT_EQ(ParseCommandLine().Action, RunAction::ShowConfig);
}
