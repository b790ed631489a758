// usage.cpp: the texts of "--help" and "--version", in one place so that
// each option's line sits beside the others'.
#include "run/usage.h"

#include "console/version.h"

namespace {

constexpr const char* UsageText =
    "Usage: qmbackup [option]...\n"
    "\n"
    "Backs up a Quillmar installation as \"QmBackup.Cfg\" in the current directory\n"
    "says.\n"
    "\n"
    "  -A ZIP|ARJ|LHA|RAR  use this archiver for this run (the file is not changed)\n"
    "  -B NAME             name the combined archive NAME for this run\n"
    "  -C                  the configuration editor (needs a terminal of 80 x 25)\n"
    "  -M                  only purge dated archives older than the purge age\n"
    "  --check             whether a backup would run clean (changes nothing)\n"
    "  --help, --version   this text (also -h, -?, /?), or the version\n"
    "\n"
    "Options may start with \"/\" and be in either case; others are ignored with a\n"
    "warning, and an unknown one beginning with \"--\" is refused.\n"
    "\n"
    "Exit codes:\n"
    "  0    done                       1   \"QmBackup.Cfg\" or \"Config.Qm\" missing\n"
    "  2    -M with no purge age       10  an archiver failed\n"
    "  33   another run holds the backup directory   255  interrupted (Ctrl-C)\n"
    "  any other: \"Runtime error N\", the DOS error number (2 file not found,\n"
    "  3 path not found, 5 access denied, 101 disk full)\n"
    "\n"
    "Paths are DOS paths: QMB_DRIVE_<LETTER>=<directory> maps a drive letter to a\n"
    "host directory; C: is / unless set. See README.md for the whole story.\n";

}  // namespace

void WriteUsage(std::FILE* out) { std::fputs(UsageText, out); }

void WriteVersion(std::FILE* out) {
  std::fprintf(out, "%.*s\n", static_cast<int>(VersionText.size()), VersionText.data());
}
