// SPDX-License-Identifier: MIT
// usage.cpp: the texts of "--help" and "--version", in one place so that
// each option's line sits beside the others'.
#include "run/usage.h"

#include "console/version.h"

namespace {

// Each option on one line, its text from column 23; continuation lines
// indented to the same column; the exit codes with their text from column 8.
constexpr const char* UsageText =
    "Usage: qmbackup [-A ARCHIVER] [-B NAME] [--verbose]   a backup run\n"
    "       qmbackup -C | -M | --check | --help | --version\n"
    "       qmbackup --restore DIR [ARCHIVE]\n"
    "\n"
    "Backs up the Quillmar installation that \"QmBackup.Cfg\" in the current\n"
    "directory describes: an archive of each enabled area, packed into one\n"
    "combined archive in the backup directory.\n"
    "\n"
    "  -A ZIP|ARJ|LHA|RAR  use this archiver for this run (the file is not changed)\n"
    "  -B NAME             name the combined archive NAME for this run: up to 8\n"
    "                      characters, not an area's name (Main, Extra1, ...) nor\n"
    "                      Extra?, no blank, dot, colon, path separator or wildcard\n"
    "  -C                  the configuration editor (needs a terminal of 80 x 25)\n"
    "  -M                  only purge dated archives older than the purge age\n"
    "  --check             whether a backup would run clean (changes nothing)\n"
    "  --verbose           without a terminal, every line of the archivers as well\n"
    "                      as the summary\n"
    "  --restore DIR [ARCHIVE]\n"
    "                      unpack the newest combined archive (or ARCHIVE) into\n"
    "                      the new or empty DIR, an area per folder\n"
    "  --help, --version   this text (also -h, -?, /?), or the version\n"
    "\n"
    "Options may start with \"/\" and be in either case; only their first two\n"
    "characters count (-Archiver is -A). The parameter after -A or -B is always\n"
    "its value, even \"-M\". -C and -M end the program: later parameters are not\n"
    "read. Other parameters are ignored with a warning; an unknown one beginning\n"
    "with \"--\" is refused.\n"
    "\n"
    "Exit codes:\n"
    "  0    done (a backup, the editor, a purge, --help, --version)\n"
    "  1    \"QmBackup.Cfg\" or \"Config.Qm\" missing, an unusable -B name, -C\n"
    "       without a terminal, a refused option or restore (nothing written)\n"
    "  2    -M with no purge age set\n"
    "  10   an archiver failed, or a restore could not read an archive whole;\n"
    "       the end of the run names the areas and why\n"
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

void WriteUsage(std::FILE* out) { std::fputs(UsageText, out); }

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
