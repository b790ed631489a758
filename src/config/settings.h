// SPDX-License-Identifier: MIT
// settings.h: the settings a Linux run needs beyond the DOS record, kept in
// "qmbackup.conf" beside "QmBackup.Cfg" and in QMB_<KEY> variables.
//
// One table (SettingRows) names every key with its kind, its default and a
// help line; reading the file, checking a value, --show-config, --set and
// the manual page's list all walk it, so a new key is one new row (and its
// field in Settings). Without the file and the variables every setting has
// its default, and a run is what it was without them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// The settings of one run, as read and checked.
struct Settings {
  std::string Offsite;      // rclone "remote:path"; empty: no off-site copy
  std::string MetricsFile;  // path of the Prometheus text file; empty: none
  // Areas as bits: area n (1..10, the order of backup_area.h) is bit n-1.
  std::uint16_t Subdirectories = 0;    // areas whose subdirectories are asked for
  std::uint16_t NoSubdirectories = 0;  // areas whose subdirectories are refused
  unsigned FullEvery = 7;              // nights between two full rebuilds
};

// Whether area n (1..10) is in a set of areas of Settings.
constexpr bool AreaInSet(std::uint16_t set, int area) { return (set >> (area - 1)) & 1u; }

// What a key's value must look like.
enum class SettingKind : unsigned char {
  Remote,    // an rclone remote and path, "remote:path" (the shape alone is checked)
  Path,      // a file's full Linux path
  Number,    // a whole number from Min to Max
  AreaList,  // area names (Main .. Extra2, any case) split by commas or blanks
};

struct SettingRow {
  std::string_view Key;      // lower case, as written in the file
  SettingKind Kind;
  std::string_view Default;  // the value when none is given, as it would be written; empty: not set
  std::string_view Help;     // one line: what the setting does
  // Where the checked value goes: the member of its kind.
  std::string Settings::*Text = nullptr;            // Remote, Path
  unsigned Settings::*Number = nullptr;             // Number
  std::uint16_t Settings::*Areas = nullptr;         // AreaList
  unsigned Min = 0, Max = 0;                        // Number
  // Whether a run acts on it yet: a key that none does is read and checked
  // (so a file that names it is not refused) but neither printed by
  // --show-config and --help nor named in a refusal or the manual page.
  bool InUse = true;
};

// Every key, in the order --show-config prints them.
std::span<const SettingRow> SettingRows();

// The row of key (exactly as written: keys are lower case); nullptr for none.
const SettingRow* FindSetting(std::string_view key);

// The value as --show-config prints it (a list of areas by their names,
// split by commas).
std::string SettingValue(const SettingRow& row, const Settings& settings);

// The variable that overrides key: "QMB_" and the key in upper case.
std::string SettingVariable(std::string_view key);

// The file's name, beside "QmBackup.Cfg" in the current directory.
inline constexpr std::string_view SettingsFile = "qmbackup.conf";

// Why value cannot be key's (row's) value, one line; empty when it can. An
// empty value always can: it stands for the default.
std::string SettingProblem(const SettingRow& row, std::string_view value);

// A refusal: where (the file's Linux path and line as "path:line", or the
// variable as "QMB_KEY (environment)") and why.
struct SettingsRefusal {
  std::string Where;
  std::string Reason;
  std::string Text() const { return Where + ": " + Reason; }
};

// Looks an environment variable up: false when it is not set.
using EnvLookup = std::function<bool(std::string_view name, std::string& value)>;

// Reads the settings from text (the file's content, named fileName in a
// refusal; empty text for no file) and then from the variables env finds,
// which win over the file. Lines are "key = value" (blanks around both are
// dropped; a value is the rest of the line), blank, or a comment whose first
// non-blank is "#"; a line may end in CR LF. Returns false with the first
// problem in refusal (an unknown key, a line that is no setting, a key given
// twice, a value of the wrong shape); settings is then unspecified.
bool ReadSettings(std::string_view text, std::string_view fileName, const EnvLookup& env,
                  Settings& settings, SettingsRefusal& refusal);

// The file's text with key set to value: the key's own line rewritten as
// "key = value" (comments, blank lines and other keys kept as they stand,
// in their order), or the line appended when the key has none. The text
// is assumed to read without a problem (ReadSettings).
std::string WithSetting(std::string_view text, std::string_view key, std::string_view value);

// The settings of this run: the file read from the current directory (no
// file: none) and the environment. A refusal (or a file that cannot be
// read) ends the process with exit code 1 and a notice on the console
// naming the file's Linux path, the line and the reason, before anything
// is touched.
Settings LoadSettings();

// The file's content into text (an empty text when there is no file), and
// its Linux path into hostPath for messages. Returns empty, or why a file
// that is there cannot be read as settings ("<path>: cannot be read
// (access denied)", a directory, a FIFO, longer than 64 KiB).
std::string ReadSettingsText(std::string& text, std::string& hostPath);

// ReadSettings over the file and the process's environment; false with
// the refusal (a file that cannot be read included).
bool ReadRunSettings(Settings& settings, SettingsRefusal& refusal);
