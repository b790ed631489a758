// SPDX-License-Identifier: MIT
// config_lines.cpp: --show-config and --set.
//
// Both read the form's table and the settings' table, so a field or key
// is printed and changed under the name the other shows, by the rules the
// editor applies. --set changes the record the editor would load (or the
// defaults it would start from) and writes it as the editor does, so the
// same values give the same 522 bytes.
#include "run/config_lines.h"

#include <cstdio>
#include <string>
#include <vector>

#include "config/backup_config.h"
#include "config/form_items.h"
#include "config/settings.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "platform/path_helpers.h"
#include "platform/text.h"
#include "run/option_table.h"
#include "runtime/run_error.h"

namespace {

constexpr std::string_view RevisionName = "Config Revision";
constexpr int ExitRefused = 1;

void PrintLine(std::string_view name, std::string_view value) {
  std::printf("%.*s = %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(value.size()),
              value.data());
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

[[noreturn]] void Refuse(std::string_view given, const std::string& reason) {
  std::fprintf(stderr, "qmbackup: --set %s: %s\nNothing was changed.\n", Quoted(given).c_str(), reason.c_str());
  Halt(ExitRefused);
}

[[noreturn]] void NotSaved(std::string_view what, int error) {
  std::string hostPath(what);
  dos::ToHostPath(what, hostPath);
  std::fprintf(stderr, "qmbackup: %s was not saved (DOS error %d).\n", hostPath.c_str(), error);
  Halt(error);
}

// These commands print plain lines, without the console: a problem goes
// to standard error as one line and ends the process.
[[noreturn]] void Stop(const std::string& text, int code) {
  std::fprintf(stderr, "qmbackup: %s\n", text.c_str());
  Halt(code);
}

// QmBackup.Cfg into config, whole; false when there is none. A file that
// is there but cannot be read whole stops the process (5 access denied,
// 100 shorter than the record, 1 not a regular file).
bool ReadConfigFile(BackupConfig& config) {
  const dos::PathReport report = dos::ExplainDosPath(ConfigFileName);
  if (report.State == dos::PathState::Missing) return false;
  if (report.State != dos::PathState::Exists) Stop(report.Text(), ExitRefused);
  if (report.IsDir) Stop(report.Host + ": a directory, not a file", ExitRefused);
  if (!report.Special.empty()) Stop(report.Host + ": " + std::string(report.Special) + ", not a regular file", ExitRefused);
  std::size_t got = 0;
  const int err = dos::ReadRecord(ConfigFileName, &config, sizeof config, got);
  if (err == dos::AccessDenied) Stop(report.Host + ": cannot be read (access denied)", err);
  if (err != dos::Ok) Stop(report.Host + ": cannot be read (DOS error " + std::to_string(err) + ")", err);
  if (got < sizeof config)
    Stop(report.Host + " is damaged: it is " + std::to_string(got) + " bytes long, the record needs " +
             std::to_string(sizeof config) + "; delete it and run qmbackup -C or qmbackup --set",
         dos::DiskReadError);
  return true;
}

}  // namespace

void ShowConfigRun() {
  if (!ReadConfigFile(Config)) {
    std::string hostPath(ConfigFileName);
    dos::ToHostPath(ConfigFileName, hostPath);
    Stop(hostPath + ": missing; make it with qmbackup -C or qmbackup --set", ExitRefused);
  }
  Settings settings;
  SettingsRefusal refusal;
  if (!ReadRunSettings(settings, refusal)) Stop(refusal.Text(), ExitRefused);
  PrintLine(RevisionName, std::to_string(Config.ConfigRevision));
  for (const FormItem& item : FormItems()) PrintLine(ItemName(item), ShownValue(item, Config));
  for (const SettingRow& row : SettingRows())
    if (row.InUse) PrintLine(row.Key, SettingValue(row, settings));
  std::fflush(stdout);
  Halt(0);
}

void SetConfigRun(const CommandLine& line) {
  // The record the editor would show: the file's, or the defaults.
  if (!ReadConfigFile(Config)) DefaultConfig();
  BackupConfig record = Config;
  bool recordNamed = false;

  std::string text, hostPath;
  bool settingsRead = false, settingsNamed = false;
  std::vector<std::string> shown, notes;

  for (const std::string& given : line.Sets) {
    const std::size_t eq = given.find('=');
    if (eq == std::string::npos) Refuse(given, "write NAME=VALUE, as --show-config prints the names");
    const std::string name = Trimmed(std::string_view(given).substr(0, eq));
    const std::string value = Trimmed(std::string_view(given).substr(eq + 1));

    if (const FormItem* item = FindFormItem(name)) {
      if (std::string problem = SetItemValue(*item, record, value); !problem.empty()) Refuse(given, problem);
      recordNamed = true;
      shown.push_back(std::string(ItemName(*item)) + " = " + ShownValue(*item, record));
      continue;
    }
    const SettingRow* row = FindSetting(name);
    if (!row) {
      if (SameText(name, RevisionName)) Refuse(given, "Config Revision is the record's own, not set by hand");
      Refuse(given, "no field or key is named " + Quoted(name) + " (--show-config prints the names)");
    }
    if (!settingsRead) {
      // The file must read cleanly before a line of it is changed: its own
      // problem, not the variables', since only the file is written.
      if (std::string problem = ReadSettingsText(text, hostPath); !problem.empty()) Refuse(given, problem);
      Settings parsed;
      SettingsRefusal refusal;
      if (!ReadSettings(text, hostPath, nullptr, parsed, refusal))
        Refuse(given, refusal.Text() + "; mend that line first");
      settingsRead = true;
    }
    if (std::string problem = SettingProblem(*row, value); !problem.empty())
      Refuse(given, std::string(row->Key) + ": " + problem);
    text = WithSetting(text, row->Key, value);
    settingsNamed = true;
    shown.push_back(std::string(row->Key) + " = " + value);
    const std::string variable = SettingVariable(row->Key);
    std::string overriding;
    if (dos::GetEnv(variable, overriding))
      notes.push_back("qmbackup: note: " + variable + " is set in the environment and wins over " + hostPath +
                      " for " + std::string(row->Key) + ".");
  }

  if (recordNamed) {
    Config = record;
    if (const int err = SaveConfig(ConfigFileName); err != dos::Ok) NotSaved(ConfigFileName, err);
  }
  if (settingsNamed) {
    if (const int err = dos::WriteRecordAtomic(SettingsFile, text.data(), text.size()); err != dos::Ok)
      NotSaved(SettingsFile, err);
  }
  for (const std::string& text : shown) std::printf("%s\n", text.c_str());
  std::fflush(stdout);
  for (const std::string& note : notes) std::fprintf(stderr, "%s\n", note.c_str());
  Halt(0);
}
