// SPDX-License-Identifier: MIT
// usage.cpp: the texts of "--help" and "--version", in one place so that
// each option's line sits beside the others'.
#include "run/usage.h"

#include <string>

#include "config/settings.h"
#include "console/version.h"
#include "run/option_table.h"

namespace {

constexpr const char* UsageHead =
    "Usage: qmbackup [-A ARCHIVER] [-B NAME] [--verbose]   a backup run\n"
    "       qmbackup OPTION [VALUE]...                      one of the others\n"
    "\n"
    "Backs up the Quillmar installation that \"QmBackup.Cfg\" in the current\n"
    "directory describes: an archive of each enabled area, packed into one\n"
    "combined archive in the backup directory.\n"
    "\n";

// Each option's spelling from column 3, its text from column 23 (on the
// next line when the spelling reaches it), continuation lines indented to
// the same column.
constexpr std::size_t HelpColumn = 22;

constexpr std::size_t LineWidth = 79;

// text from the help column on, its words wrapped before LineWidth, every
// line after the first indented to the help column.
std::string Wrapped(std::string_view text) {
  std::string out;
  std::size_t column = HelpColumn;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (column > HelpColumn && column + 1 + word.size() > LineWidth) {
      out += "\n" + std::string(HelpColumn, ' ');
      column = HelpColumn;
    } else if (column > HelpColumn) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
  }
  return out;
}

constexpr const char* SettingsHead =
    "\n"
    "Settings, as \"key = value\" lines of \"qmbackup.conf\" beside QmBackup.Cfg, or\n"
    "as QMB_<KEY> variables, which win over the file:\n";

constexpr const char* UsageTail =
    "\n"
    "Options may start with \"/\" and be in either case; -A, -B, -C, -M and -h\n"
    "count by their first two characters (-Archiver is -A), but a long option\n"
    "written with one dash (-check, -restore) is refused. The parameter after\n"
    "-A or -B is always its value, even \"-M\". -C and -M end the parameters:\n"
    "later ones are not read. Any other parameter that begins with \"-\" or \"/\"\n"
    "is refused before anything is done; a word that is no option is ignored\n"
    "with a warning.\n"
    "\n"
    "Exit codes:\n"
    "  0    done (a backup, the editor, a purge, --help, --version)\n"
    "  1    \"QmBackup.Cfg\" or \"Config.Qm\" missing, an unusable -B name, -C\n"
    "       without a terminal, a refused option, setting, --set value or\n"
    "       restore (nothing written); --check found a problem\n"
    "  2    -M with no purge age set\n"
    "  10   an archiver failed, or a restore could not read an archive whole;\n"
    "       the end of the run names the areas and why\n"
    "  11   the backup was made, but files it could not store were left out\n"
    "       (each named, with its copy from the previous backup kept); a\n"
    "       restore done, but members it does not write (links, names with\n"
    "       \"..\" or absolute) were left out (counted on its last line)\n"
    "  12   the backup was made and verified here, its off-site copy failed\n"
    "  33   another run holds the backup directory\n"
    "  129  ended by SIGHUP\n"
    "  143  ended by SIGTERM\n"
    "  255  interrupted (Ctrl-C)\n"
    "  N    \"Runtime error N\": the DOS error number (2 file not found, 3 path\n"
    "       not found, 5 access denied, 100 a configuration file too short,\n"
    "       101 disk full)\n"
    "\n"
    "Paths are DOS paths: QMB_DRIVE_<LETTER>=<directory> maps a drive letter to a\n"
    "host directory; C: is / unless set. NO_COLOR=1 shows the screens without\n"
    "colour. The manual page (man qmbackup) and README.md tell the whole story.\n";

}  // namespace

void WriteUsage(std::FILE* out) {
  std::fputs(UsageHead, out);
  for (const OptionRow& row : OptionRows()) {
    std::string text = "  " + OptionSpelling(row);
    text += text.size() + 2 > HelpColumn ? "\n" + std::string(HelpColumn, ' ') : std::string(HelpColumn - text.size(), ' ');
    for (char c : row.Help) text += c == '\n' ? "\n" + std::string(HelpColumn, ' ') : std::string(1, c);
    std::fprintf(out, "%s\n", text.c_str());
  }
  std::fputs(SettingsHead, out);
  for (const SettingRow& row : SettingRows()) {
    if (!row.InUse) continue;
    std::string text = "  " + std::string(row.Key);
    text += text.size() + 2 > HelpColumn ? "\n" + std::string(HelpColumn, ' ') : std::string(HelpColumn - text.size(), ' ');
    std::fprintf(out, "%s%s\n", text.c_str(), Wrapped(row.Help).c_str());
  }
  std::fputs(UsageTail, out);
}

void WriteVersion(std::FILE* out) {
  const auto text = [out](std::string_view s) { std::fwrite(s.data(), 1, s.size(), out); };
  text("qmbackup (");
  text(ProductName);
  text(") ");
  text(VersionText);
  text("\nCopyright ");
  text(CopyrightLine);
  text("\n"
       "License MIT: <https://opensource.org/license/mit>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n");
}
