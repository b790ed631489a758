// command_line.cpp: the options of a run, read from left to right.
//
// A parameter is judged on its first 8 characters: "-" or "/" and a letter
// in either case; the rest of it is disregarded. -A and -B take the next
// parameter as their value whatever it looks like. -C and -M replace the
// backup run and end the process; a later parameter is never looked at.
// Unknown parameters are ignored without a word, as the DOS program did.
// "--help" and "--version", as whole parameters, answer before any option
// acts, so that trying them never starts a backup.
#include "run/command_line.h"

#include <cstdio>

#include "backup/run_lock.h"
#include "config/backup_config.h"
#include "config/config_editor.h"
#include "console/crt.h"
#include "console/text_helpers.h"
#include "maint/purge.h"
#include "platform/dos_params.h"
#include "runtime/globals.h"
#include "runtime/run_error.h"
#include "run/usage.h"

namespace {

constexpr int ExitNoPurgeAge = 2;

// The option letter of a parameter (upper case), 0 when it names none.
char OptionLetter(std::string_view param) {
  param = param.substr(0, 8);
  if (param.size() < 2 || (param[0] != '-' && param[0] != '/')) return 0;
  return UpcaseChar(param[1]);
}

bool TakesValue(char letter) { return letter == 'A' || letter == 'B'; }

[[noreturn]] void PurgeOnlyRun() {
  LoadConfig("QmBackup.Cfg");
  if (Config.DaysToKeep != 0) {
    AcquireRunLock(Config);  // never purge beside a running backup
    PurgeOldBackups(Config);
    Halt(0);
  }
  crt::TextColor(3);
  crt::WriteLn();
  crt::WriteLn("    Maintenance was not performed because no purge value has been set in");
  crt::WriteLn("    QMBackup's configuration. Run QMBackup -C to set a value for purging.");
  Halt(ExitNoPurgeAge);
}

}  // namespace

// The answer to a whole "--help" or "--version" parameter that is not the
// value of -A or -B; ends the process with exit code 0, touching no file.
void AnswerHelpOrVersion() {
  const int count = dos::ParamCount();
  for (int n = 1; n <= count; ++n) {
    const std::string_view param = dos::ParamStr(n);
    const bool help = param == "--help", version = param == "--version";
    if (help || version) {
      if (help) {
        WriteUsage(stdout);
      } else {
        WriteVersion(stdout);
      }
      Halt(0);
    }
    if (TakesValue(OptionLetter(param))) ++n;
  }
}

std::uint8_t ArchiverOfName(std::string_view value) {
  const LString<255> name = UpcaseStr(value.substr(0, 8));
  if (name == "ZIP") return 1;
  if (name == "ARJ") return 2;
  if (name == "LHA") return 3;
  if (name == "RAR") return 4;
  return 0;
}

void ParseCommandLine() {
  const int count = dos::ParamCount();
  if (count == 0) return;
  for (int n = 1; n <= count; ++n) {
    const char letter = OptionLetter(dos::ParamStr(n));
    switch (letter) {
      case 'A':
        // Beyond the last parameter the value is empty: no archiver.
        OverrideArchiver = ArchiverOfName(dos::ParamStr(++n));
        break;
      case 'B':
        OverrideName.Assign(dos::ParamStr(++n).substr(0, 8));
        break;
      case 'C':
        ConfigEditor();
      case 'M':
        PurgeOnlyRun();
      default:
        break;  // not an option, or a letter of none
    }
  }
}
