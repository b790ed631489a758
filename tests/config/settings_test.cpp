// SPDX-License-Identifier: MIT
// Tests of the settings of "qmbackup.conf": reading lines and comments,
// the environment winning over the file, every refusal with its line, and
// rewriting one key's line with the rest of the file kept.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "config/settings.h"

namespace {

// An environment of the test's own.
EnvLookup EnvOf(std::map<std::string, std::string> vars) {
  // Captures the map by value, so the returned look-up keeps its own copy after vars is gone.
  return [vars](std::string_view name, std::string& value) {
    auto it = vars.find(std::string(name));
    // False means the variable is not set, and value stays untouched. A variable set to the empty
    // string returns true with "". ReadSettings treats the two differently: the first leaves the
    // file's value in force, the second puts the default back.
    if (it == vars.end()) return false;
    value = it->second;
    return true;
  };
}

TEST(Settings, NoFileAndNoVariablesGiveTheDefaults) {
  Settings s;
  SettingsRefusal refusal;
  // An empty text gives the same result as having no settings at all. EnvOf({}) keeps the
  // variables of the machine that runs the test out of it.
  ASSERT_TRUE(ReadSettings("", "/w/qmbackup.conf", EnvOf({}), s, refusal));
  EXPECT_EQ(s.Offsite, "");
  EXPECT_EQ(s.MetricsFile, "");
}

TEST(Settings, ReadsKeysCommentsAndBlankLines) {
  Settings s;
  SettingsRefusal refusal;
  // Mixes CRLF and LF endings, blanks before the key and after the value, a tab before a comment,
  // an equals sign with and without blanks, and a last line without a newline. Neither the outer
  // blanks nor the carriage return may end up in a value.
  const std::string text =
      "# off-site copy\r\n"
      "\n"
      "   offsite   =  nas:bbs/backups  \r\n"
      "\t# metrics for node_exporter\n"
      "metrics_file=/var/lib/prometheus/node-exporter/qmbackup.prom";
  ASSERT_TRUE(ReadSettings(text, "/w/qmbackup.conf", EnvOf({}), s, refusal)) << refusal.Text();
  EXPECT_EQ(s.Offsite, "nas:bbs/backups");
  EXPECT_EQ(s.MetricsFile, "/var/lib/prometheus/node-exporter/qmbackup.prom");
}

TEST(Settings, TheEnvironmentWinsOverTheFile) {
  Settings s;
  SettingsRefusal refusal;
  ASSERT_TRUE(ReadSettings("offsite = nas:old\nmetrics_file = /m/a.prom\n", "/w/qmbackup.conf",
                           EnvOf({{"QMB_OFFSITE", "s3:bucket/bbs"}, {"QMB_METRICS_FILE", ""}}), s, refusal));
  EXPECT_EQ(s.Offsite, "s3:bucket/bbs");
  EXPECT_EQ(s.MetricsFile, "") << "an empty variable stands for the default";
}

TEST(Settings, VariableNamesAreTheKeysInUpperCase) {
  EXPECT_EQ(SettingVariable("offsite"), "QMB_OFFSITE");
  EXPECT_EQ(SettingVariable("metrics_file"), "QMB_METRICS_FILE");
}

struct RefusalCase {
  const char* Name;
  const char* Text;
  const char* Where;
  const char* Reason;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

class SettingsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SettingsRefusalTest, NamesTheFileTheLineAndTheReason) {
  const RefusalCase& c = GetParam();
  Settings s;
  SettingsRefusal refusal;
  EXPECT_FALSE(ReadSettings(c.Text, "/w/qmbackup.conf", EnvOf({}), s, refusal));
  EXPECT_EQ(refusal.Where, c.Where);
  EXPECT_EQ(refusal.Reason, c.Reason);
}

// "--config=/tmp/x:y" has a colon and is still refused, for its leading dash. The reasons for the
// connection string and the control character leave the value out, so neither the password nor the
// escape sequence is repeated in the message. Keys are matched by case, unlike the form's item
// names.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownKey", "# c\nofsite = nas:x\n", "/w/qmbackup.conf:2",
                    "unknown key \"ofsite\" (the keys are offsite, metrics_file, subdirectories, no_subdirectories, full_every)"},
        RefusalCase{"KeysAreLowerCase", "Offsite = nas:x\n", "/w/qmbackup.conf:1",
                    "unknown key \"Offsite\" (the keys are offsite, metrics_file, subdirectories, no_subdirectories, full_every)"},
        RefusalCase{"NoEqualsSign", "offsite nas:x\n", "/w/qmbackup.conf:1",
                    "not a setting: \"offsite nas:x\" (write \"key = value\" or a # comment)"},
        RefusalCase{"GivenTwice", "offsite = a:x\n\noffsite = b:y\n", "/w/qmbackup.conf:3",
                    "offsite is set twice (first on line 1)"},
        RefusalCase{"RemoteWithoutColon", "offsite = /mnt/usb\n", "/w/qmbackup.conf:1",
                    "offsite: not an rclone remote and path: \"/mnt/usb\" has no \":\" (write \"remote:path\")"},
        RefusalCase{"RemoteBadName", "offsite = my/nas:x\n", "/w/qmbackup.conf:1",
                    "offsite: \"my/nas\" is not an rclone remote name (letters, digits, \"_-.+@\" and blanks)"},
        RefusalCase{"RemoteConnectionString", "offsite = :sftp,host=h,pass=secret:x\n", "/w/qmbackup.conf:1",
                    "offsite: an rclone connection string (\":sftp,...\") may carry credentials: "
                    "define the remote in rclone's configuration and name it here"},
        RefusalCase{"RemoteLooksLikeAnOption", "offsite = --config=/tmp/x:y\n", "/w/qmbackup.conf:1",
                    "offsite: a value may not start with \"-\": \"--config=/tmp/x:y\""},
        RefusalCase{"PathNotFull", "metrics_file = qmbackup.prom\n", "/w/qmbackup.conf:1",
                    "metrics_file: not a full path: \"qmbackup.prom\" does not start with \"/\""},
        RefusalCase{"PathADirectory", "metrics_file = /var/lib/\n", "/w/qmbackup.conf:1",
                    "metrics_file: \"/var/lib/\" names a directory, not a file"},
        RefusalCase{"ControlCharacter", "metrics_file = /a\x1b[2Jb\n", "/w/qmbackup.conf:1",
                    "metrics_file: the value holds a control character"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

TEST(Settings, AcceptsTheRemoteShapesRcloneKnows) {
  // ":local:/mnt/usb" starts with a colon like the refused connection string but carries no
  // parameters after a comma. "nas:" shows that the path may be empty.
  for (const char* remote : {"nas:", "nas:bbs/backups", "my nas:x", "b2-eu.1+x@y:bucket", ":local:/mnt/usb",
                             "crypt:"}) {
    const SettingRow* row = FindSetting("offsite");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(SettingProblem(*row, remote), "") << remote;
  }
}

TEST(Settings, ABadVariableIsRefusedByName) {
  Settings s;
  SettingsRefusal refusal;
  // The good value in the file is no fallback for a bad variable. Text() joins the place and the
  // reason with a colon; as the variable already names the setting, the reason lacks the
  // "offsite:" that a line of the file gets.
  EXPECT_FALSE(ReadSettings("offsite = nas:x\n", "/w/qmbackup.conf", EnvOf({{"QMB_OFFSITE", "nowhere"}}), s,
                            refusal));
  EXPECT_EQ(refusal.Text(),
            "QMB_OFFSITE (environment): not an rclone remote and path: \"nowhere\" has no \":\" (write "
            "\"remote:path\")");
}

TEST(Settings, ABadFileIsRefusedEvenWhenTheVariableWouldWin) {
  Settings s;
  SettingsRefusal refusal;
  // The file's own value is checked although the variable would replace it, so a mistake there
  // does not stay hidden until the variable is removed.
  EXPECT_FALSE(ReadSettings("offsite = nowhere\n", "/w/qmbackup.conf", EnvOf({{"QMB_OFFSITE", "nas:x"}}), s,
                            refusal));
  EXPECT_EQ(refusal.Where, "/w/qmbackup.conf:1");
}

struct RewriteCase {
  const char* Name;
  const char* Before;
  const char* Key;
  const char* Value;
  const char* After;
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.Name; }

class SettingsRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// WithSetting takes the whole text of the file and returns the whole new one, so the comparison
// also catches a change to any other line.
TEST_P(SettingsRewriteTest, ChangesTheKeysLineOrAppendsIt) {
  const RewriteCase& c = GetParam();
  EXPECT_EQ(WithSetting(c.Before, c.Key, c.Value), c.After);
}

// The changed line is written anew as "key = value", which drops the spacing of "offsite=old:x
// ", but it keeps its own ending: CRLF, LF or none. When the key is appended, an open last line is
// closed first and the new line ends in a newline. An empty value keeps the key as "offsite =",
// with no blank after the sign.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsRewriteTest,
    ::testing::Values(
        RewriteCase{"NoFile", "", "offsite", "nas:bbs", "offsite = nas:bbs\n"},
        RewriteCase{"KeepsCommentsAndOrder",
                    "# where the copies go\noffsite=old:x   \n\n# metrics\nmetrics_file = /m.prom\n", "offsite",
                    "nas:bbs", "# where the copies go\noffsite = nas:bbs\n\n# metrics\nmetrics_file = /m.prom\n"},
        RewriteCase{"AppendsAfterALastLineWithoutNewline", "# only a comment", "metrics_file", "/m.prom",
                    "# only a comment\nmetrics_file = /m.prom\n"},
        RewriteCase{"KeepsCrLf", "offsite = a:b\r\nmetrics_file = /x\r\n", "offsite", "c:d",
                    "offsite = c:d\r\nmetrics_file = /x\r\n"},
        RewriteCase{"LastLineWithoutNewlineStaysSo", "metrics_file = /x\noffsite = a:b", "offsite", "c:d",
                    "metrics_file = /x\noffsite = c:d"},
        RewriteCase{"ACommentedKeyIsNotTheKey", "# offsite = a:b\n", "offsite", "c:d",
                    "# offsite = a:b\noffsite = c:d\n"},
        RewriteCase{"EmptyValueForTheDefault", "offsite = a:b\n", "offsite", "", "offsite =\n"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

TEST(Settings, ListsOfAreasAndNumbers) {
  Settings s;
  SettingsRefusal refusal;
  // Names in a list are parted by commas or blanks and match in any case.
  ASSERT_TRUE(ReadSettings("subdirectories = main, File extra2\nfull_every = 14\n", "/w/qmbackup.conf", EnvOf({}),
                           s, refusal))
      << refusal.Text();
  // Area n is bit n - 1: Main is 1, File 3 and Extra2 10, so the set is 1 + 4 + 512 = 517.
  EXPECT_EQ(s.Subdirectories, (1u << 0) | (1u << 2) | (1u << 9));
  // AreaInSet takes the area's number, counted from 1, and not the bit's: 10 is Extra2 and 2 is
  // Data.
  EXPECT_TRUE(AreaInSet(s.Subdirectories, 10));
  EXPECT_FALSE(AreaInSet(s.Subdirectories, 2));
  EXPECT_EQ(s.NoSubdirectories, 0);
  EXPECT_EQ(s.FullEvery, 14u);
  EXPECT_EQ(SettingValue(*FindSetting("subdirectories"), s), "Main,File,Extra2");

  // s still holds 14 from the read above, so getting 7 shows that ReadSettings sets the default
  // itself and does not keep what the caller passes in.
  ASSERT_TRUE(ReadSettings("", "/w/qmbackup.conf", EnvOf({{"QMB_FULL_EVERY", ""}}), s, refusal));
  EXPECT_EQ(s.FullEvery, 7u) << "the default";
}

TEST(Settings, RefusesAWrongAreaOrNumber) {
  const struct {
    const char* Text;
    const char* Reason;
  } cases[] = {
      {"no_subdirectories = Main, Files\n",
       "no_subdirectories: \"Files\" is not an area (Main, Data, File, Lang, Logs, Menu, Text, Msgs, Extra1, Extra2)"},
      {"full_every = 0\n", "full_every: a whole number from 1 to 365, not \"0\""},
      {"full_every = seven\n", "full_every: a whole number from 1 to 365, not \"seven\""},
  };
  for (const auto& c : cases) {
    Settings s;
    SettingsRefusal refusal;
    EXPECT_FALSE(ReadSettings(c.Text, "/w/qmbackup.conf", EnvOf({}), s, refusal));
    EXPECT_EQ(refusal.Reason, c.Reason);
  }
}

}  // namespace

namespace {

// An area in both lists is refused where the later of the two was set,
// naming the other's place: its subdirectories are either included or not.
TEST(Settings, RefusesAnAreaInBothLists) {
  const struct {
    const char* Text;
    std::map<std::string, std::string> Env;
    const char* Where;
    const char* Reason;
  } cases[] = {
      {"subdirectories = File, Main\n# a comment\nno_subdirectories = main\n", {}, "/w/qmbackup.conf:3",
       "Main is in no_subdirectories and in subdirectories (/w/qmbackup.conf:1): an area's subdirectories are "
       "either included or not; name it in one of the two"},
      {"no_subdirectories = Extra1 file\nsubdirectories = File,Extra1\n", {}, "/w/qmbackup.conf:2",
       "File, Extra1 are in subdirectories and in no_subdirectories (/w/qmbackup.conf:1): an area's "
       "subdirectories are either included or not; name each in one of the two"},
      {"no_subdirectories = Data\n", {{"QMB_SUBDIRECTORIES", "data"}}, "QMB_SUBDIRECTORIES (environment)",
       "Data is in subdirectories and in no_subdirectories (/w/qmbackup.conf:1): an area's subdirectories are "
       "either included or not; name it in one of the two"},
  };
  for (const auto& c : cases) {
    Settings s;
    SettingsRefusal refusal;
    EXPECT_FALSE(ReadSettings(c.Text, "/w/qmbackup.conf", EnvOf(c.Env), s, refusal)) << c.Text;
    EXPECT_EQ(refusal.Where, c.Where);
    EXPECT_EQ(refusal.Reason, c.Reason);
  }
  // The environment's value replaces the file's: then no area is in both.
  Settings s;
  SettingsRefusal refusal;
  // The variables swap the two lists. If they were added to the file's values instead, File and
  // Main would each be in both sets and the read would be refused.
  EXPECT_TRUE(ReadSettings("subdirectories = File\nno_subdirectories = Main\n", "/w/qmbackup.conf",
                           EnvOf({{"QMB_NO_SUBDIRECTORIES", "File"}, {"QMB_SUBDIRECTORIES", "Main"}}), s, refusal))
      << refusal.Text();
  EXPECT_TRUE(AreaInSet(s.Subdirectories, 1));
  EXPECT_TRUE(AreaInSet(s.NoSubdirectories, 3));
}

}  // namespace
