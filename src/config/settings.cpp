// SPDX-License-Identifier: MIT
// settings.cpp: the table of the settings in "qmbackup.conf", their checks,
// reading the file and the environment, and rewriting one key's line.
//
// A value is checked for its shape only, here, before a run touches
// anything: whether the remote is there or the path writable is for the
// step that uses it to find out. A value that starts with "-" is refused
// for every kind, since the programs that receive one would take it for an
// option.
#include "config/settings.h"

#include <array>

#include "config/backup_area.h"
#include "config/backup_names.h"
#include "config/record_file.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "runtime/run_error.h"

namespace {

constexpr SettingRow TextRow(std::string_view key, SettingKind kind, std::string_view help,
                            std::string Settings::*field) {
  SettingRow row{key, kind, "", help};
  row.Text = field;
  return row;
}
constexpr SettingRow AreasRow(std::string_view key, std::string_view help, std::uint16_t Settings::*field) {
  SettingRow row{key, SettingKind::AreaList, "", help};
  row.Areas = field;
  return row;
}
constexpr SettingRow NumberRow(std::string_view key, std::string_view value, unsigned min, unsigned max,
                               std::string_view help, unsigned Settings::*field) {
  SettingRow row{key, SettingKind::Number, value, help};
  row.Number = field;
  row.Min = min;
  row.Max = max;
  return row;
}
// A row that no run acts on yet (see SettingRow::InUse); the work that
// makes a run act on it drops this wrapper from its row.
constexpr SettingRow NotYetUsed(SettingRow row) {
  row.InUse = false;
  return row;
}

constexpr std::array Rows{
    TextRow("offsite", SettingKind::Remote,
            "rclone remote and path that receives a copy of every new combined archive", &Settings::Offsite),
    TextRow("metrics_file", SettingKind::Path,
            "file that receives the run's metrics in the Prometheus text format", &Settings::MetricsFile),
    AreasRow("subdirectories", "areas whose subdirectories are backed up as well", &Settings::Subdirectories),
    AreasRow("no_subdirectories", "areas whose subdirectories are left out without a warning",
             &Settings::NoSubdirectories),
    NumberRow("full_every", "7", 1, 365, "runs from one full rebuild of the area archives to the next (1: every run)",
              &Settings::FullEvery),
};

// A settings file is a few lines; anything this long is some other file.
constexpr std::size_t LargestText = 64 * 1024;

constexpr std::string_view Blanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(Blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool HasControl(std::string_view text) {
  for (unsigned char ch : text)
    if (ch < 0x20 || ch == 0x7F) return true;
  return false;
}

// rclone's rule for a configured remote's name: letters, digits, "_", "-",
// ".", "+", "@" and blanks, neither starting with "-" or a blank nor ending
// in a blank.
bool IsRemoteName(std::string_view name) {
  if (name.empty() || name.front() == '-' || name.front() == ' ' || name.back() == ' ') return false;
  for (unsigned char ch : name) {
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!alnum && std::string_view("_-.+@ ").find(static_cast<char>(ch)) == std::string_view::npos)
      return false;
  }
  return true;
}

std::string RemoteProblem(std::string_view value) {
  const std::size_t colon = value.find(':', value.front() == ':' ? 1 : 0);
  if (colon == std::string_view::npos)
    return "not an rclone remote and path: " + Quoted(value) + " has no \":\" (write \"remote:path\")";
  std::string_view remote = value.substr(0, colon);
  if (remote.find(',') != std::string_view::npos)
    // Only the remote's name is repeated: what follows it may be a password.
    return "an rclone connection string (" + Quoted(std::string(remote.substr(0, remote.find(','))) + ",...") +
           ") may carry credentials: define the remote in rclone's configuration and name it here";
  if (remote.front() == ':') remote.remove_prefix(1);  // ":backend:path", a remote without configuration
  if (!IsRemoteName(remote))
    return Quoted(remote) + " is not an rclone remote name (letters, digits, \"_-.+@\" and blanks)";
  return {};
}

std::string PathProblem(std::string_view value) {
  if (value.front() != '/') return "not a full path: " + Quoted(value) + " does not start with \"/\"";
  if (value.back() == '/') return Quoted(value) + " names a directory, not a file";
  return {};
}

// An area's name: its archive's name without the extension ("Main", "Extra1").
std::string_view AreaName(int area) { return AreaBaseName(area); }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The areas a list names, or why it names none: each word is an area's
// name in any case.
bool ReadAreaList(std::string_view value, std::uint16_t& set, std::string& problem) {
  set = 0;
  std::size_t pos = 0;
  while (pos < value.size()) {
    const std::size_t start = value.find_first_not_of(", \t", pos);
    if (start == std::string_view::npos) break;
    std::size_t end = value.find_first_of(", \t", start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view word = value.substr(start, end - start);
    pos = end;
    int found = 0;
    for (int area = 1; area <= AreaCount && found == 0; ++area)
      if (SameLetters(word, AreaName(area))) found = area;
    if (found == 0) {
      std::string names;
      for (int area = 1; area <= AreaCount; ++area) (names += names.empty() ? "" : ", ") += AreaName(area);
      problem = Quoted(word) + " is not an area (" + names + ")";
      return false;
    }
    set = static_cast<std::uint16_t>(set | (1u << (found - 1)));
  }
  return true;
}

// A whole number from min to max, in decimal digits.
bool ReadNumber(std::string_view value, unsigned min, unsigned max, unsigned& number) {
  number = 0;
  if (value.empty() || value.size() > 9) return false;
  for (char ch : value) {
    if (ch < '0' || ch > '9') return false;
    number = number * 10 + static_cast<unsigned>(ch - '0');
  }
  return number >= min && number <= max;
}

// Stores a value already checked (or a row's default) into settings.
void Store(const SettingRow& row, Settings& settings, std::string_view value) {
  if (value.empty()) value = row.Default;
  std::string ignored;
  switch (row.Kind) {
    case SettingKind::Remote:
    case SettingKind::Path: settings.*row.Text = std::string(value); break;
    case SettingKind::Number: ReadNumber(value, row.Min, row.Max, settings.*row.Number); break;
    case SettingKind::AreaList: ReadAreaList(value, settings.*row.Areas, ignored); break;
  }
}

// The keys a refusal names: those a run acts on.
std::string KnownKeys() {
  std::string keys;
  for (const SettingRow& row : Rows) {
    if (!row.InUse) continue;
    if (!keys.empty()) keys += ", ";
    keys += row.Key;
  }
  return keys;
}

// The key and value of a setting line; false for a line without "=".
bool SplitLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trimmed(line.substr(0, eq));
  value = Trimmed(line.substr(eq + 1));
  return true;
}

// The line of text from offset pos on, without its LF or CR LF; pos moves
// past it.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  std::size_t end = text.find('\n', pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(pos, end - pos);
  pos = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The two lists an area may not be in at once: its subdirectories are
// either included or not.
constexpr std::string_view IncludedKey = "subdirectories", ExcludedKey = "no_subdirectories";

// The areas both lists name, by their names split by commas; empty when none.
std::string AreasInBoth(const Settings& settings) {
  std::string names;
  for (int area = 1; area <= AreaCount; ++area)
    if (AreaInSet(settings.Subdirectories, area) && AreaInSet(settings.NoSubdirectories, area))
      (names += names.empty() ? "" : ", ") += AreaName(area);
  return names;
}

bool IsSettingLine(std::string_view line) {
  const std::string_view trimmed = Trimmed(line);
  return !trimmed.empty() && trimmed.front() != '#';
}

}  // namespace

std::span<const SettingRow> SettingRows() { return Rows; }

const SettingRow* FindSetting(std::string_view key) {
  for (const SettingRow& row : Rows)
    if (row.Key == key) return &row;
  return nullptr;
}

std::string SettingValue(const SettingRow& row, const Settings& settings) {
  switch (row.Kind) {
    case SettingKind::Remote:
    case SettingKind::Path: return settings.*row.Text;
    case SettingKind::Number: return std::to_string(settings.*row.Number);
    case SettingKind::AreaList: {
      std::string names;
      for (int area = 1; area <= AreaCount; ++area)
        if (AreaInSet(settings.*row.Areas, area)) (names += names.empty() ? "" : ",") += AreaName(area);
      return names;
    }
  }
  return {};
}

std::string SettingVariable(std::string_view key) {
  std::string name = "QMB_";
  for (char ch : key) name.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
  return name;
}

std::string SettingProblem(const SettingRow& row, std::string_view value) {
  if (value.empty()) return {};
  if (HasControl(value)) return "the value holds a control character";
  if (value.front() == '-') return "a value may not start with \"-\": " + Quoted(value);
  switch (row.Kind) {
    case SettingKind::Remote: return RemoteProblem(value);
    case SettingKind::Path: return PathProblem(value);
    case SettingKind::Number: {
      unsigned number = 0;
      if (ReadNumber(value, row.Min, row.Max, number)) return {};
      return "a whole number from " + std::to_string(row.Min) + " to " + std::to_string(row.Max) + ", not " +
             Quoted(value);
    }
    case SettingKind::AreaList: {
      std::uint16_t set = 0;
      std::string problem;
      ReadAreaList(value, set, problem);
      return problem;
    }
  }
  return {};
}

bool ReadSettings(std::string_view text, std::string_view fileName, const EnvLookup& env,
                  Settings& settings, SettingsRefusal& refusal) {
  settings = Settings{};
  for (const SettingRow& row : Rows) Store(row, settings, row.Default);

  std::array<unsigned, Rows.size()> lineOf{};  // where each key was set, 0: not yet
  // Where each key's value came from, for a refusal that names two keys,
  // and in which order: a file line by its number, the environment last.
  std::array<std::string, Rows.size()> whereOf;
  std::array<unsigned, Rows.size()> orderOf{};
  const auto rowIndex = [](const SettingRow& row) { return static_cast<std::size_t>(&row - Rows.data()); };
  std::size_t pos = 0;
  for (unsigned number = 1; pos < text.size(); ++number) {
    const std::string_view line = NextLine(text, pos);
    if (!IsSettingLine(line)) continue;
    refusal.Where = std::string(fileName) + ":" + std::to_string(number);
    std::string_view key, value;
    if (line.find('\0') != std::string_view::npos) {
      refusal.Reason = "not a text line (it holds a NUL byte)";
      return false;
    }
    if (!SplitLine(line, key, value)) {
      refusal.Reason = "not a setting: " + Quoted(Trimmed(line)) + " (write \"key = value\" or a # comment)";
      return false;
    }
    const SettingRow* row = FindSetting(key);
    if (!row) {
      refusal.Reason = "unknown key " + Quoted(key) + " (the keys are " + KnownKeys() + ")";
      return false;
    }
    unsigned& seen = lineOf[static_cast<std::size_t>(row - Rows.data())];
    if (seen != 0) {
      refusal.Reason = std::string(key) + " is set twice (first on line " + std::to_string(seen) + ")";
      return false;
    }
    seen = number;
    whereOf[rowIndex(*row)] = refusal.Where;
    orderOf[rowIndex(*row)] = number;
    if (std::string problem = SettingProblem(*row, value); !problem.empty()) {
      refusal.Reason = std::string(key) + ": " + problem;
      return false;
    }
    Store(*row, settings, value);
  }

  for (const SettingRow& row : Rows) {
    const std::string variable = SettingVariable(row.Key);
    std::string value;
    if (!env || !env(variable, value)) continue;
    const std::string_view trimmed = Trimmed(value);
    if (std::string problem = SettingProblem(row, trimmed); !problem.empty()) {
      refusal.Where = variable + " (environment)";
      refusal.Reason = problem;
      return false;
    }
    Store(row, settings, trimmed);
    whereOf[rowIndex(row)] = variable + " (environment)";
    orderOf[rowIndex(row)] = ~0u;
  }
  if (const std::string both = AreasInBoth(settings); !both.empty()) {
    // Named where the later of the two was set, with the other's place.
    const std::size_t in = rowIndex(*FindSetting(IncludedKey)), out = rowIndex(*FindSetting(ExcludedKey));
    const bool outLater = orderOf[out] >= orderOf[in];
    const std::size_t later = outLater ? out : in, earlier = outLater ? in : out;
    refusal.Where = whereOf[later];
    refusal.Reason = both + (both.find(',') == std::string::npos ? " is" : " are") + " in " +
                     std::string(Rows[later].Key) + " and in " + std::string(Rows[earlier].Key) + " (" +
                     whereOf[earlier] + "): an area's subdirectories are either included or not; name " +
                     (both.find(',') == std::string::npos ? "it" : "each") + " in one of the two";
    return false;
  }
  refusal = SettingsRefusal{};
  return true;
}

std::string WithSetting(std::string_view text, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + " =";
  if (!value.empty()) line += " " + std::string(value);

  std::string out;
  bool replaced = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const std::string_view current = NextLine(text, pos);
    std::string_view currentKey, currentValue;
    if (!replaced && IsSettingLine(current) && SplitLine(current, currentKey, currentValue) &&
        currentKey == key) {
      // The line's own ending (LF or CR LF) is kept.
      const bool crlf = text.substr(start, pos - start).find("\r\n") != std::string_view::npos;
      out += line;
      if (pos <= text.size()) out += crlf ? "\r\n" : "\n";
      replaced = true;
    } else {
      out.append(text.substr(start, std::min(pos, text.size()) - start));
    }
  }
  if (!replaced) {
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    out += line;
    out.push_back('\n');
  }
  return out;
}

std::string ReadSettingsText(std::string& text, std::string& hostPath) {
  text.clear();
  const dos::PathReport report = dos::ExplainDosPath(SettingsFile);
  hostPath = report.Host.empty() ? std::string(SettingsFile) : report.Host;
  if (report.State != dos::PathState::Exists) {
    if (report.State == dos::PathState::Missing) return {};
    return report.Text();
  }
  // Never opened: reading a FIFO would wait for a writer.
  if (report.IsDir) return hostPath + ": a directory, not a file";
  if (!report.Special.empty()) return hostPath + ": " + std::string(report.Special) + ", not a regular file";
  std::string buf(LargestText + 1, '\0');
  std::size_t got = 0;
  // No DOS program shares this file: a denial is the file's mode, and
  // waiting would not change it.
  const int err = dos::ReadRecord(SettingsFile, buf.data(), buf.size(), got);
  if (err == dos::FileNotFound || err == dos::PathNotFound) return {};
  if (err == dos::AccessDenied) return hostPath + ": cannot be read (access denied)";
  if (err != dos::Ok) return hostPath + ": cannot be read (DOS error " + std::to_string(err) + ")";
  if (got > LargestText) return hostPath + ": longer than 64 KiB, not a settings file";
  buf.resize(got);
  text = std::move(buf);
  return {};
}

bool ReadRunSettings(Settings& settings, SettingsRefusal& refusal) {
  std::string text, hostPath;
  if (std::string problem = ReadSettingsText(text, hostPath); !problem.empty()) {
    refusal.Where = hostPath;
    refusal.Reason = problem.substr(hostPath.size() + 2);
    return false;
  }
  const EnvLookup env = [](std::string_view name, std::string& value) { return dos::GetEnv(name, value); };
  return ReadSettings(text, hostPath, env, settings, refusal);
}

Settings LoadSettings() {
  Settings settings;
  SettingsRefusal refusal;
  if (!ReadRunSettings(settings, refusal)) {
    WriteFileNotice(refusal.Text(), "Nothing was done. The settings are described in \"man qmbackup\".");
    Halt(1);
  }
  return settings;
}
