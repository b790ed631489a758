// SPDX-License-Identifier: MIT
// command_line.cpp: the options of a run, read from left to right.
//
// Each parameter is looked up in the option table (option_table.h); an
// option's handler takes its values. -A and -B take the next parameter as
// their value whatever it looks like. The first of -C, -M, --check and
// --restore names the run; -C and -M also end the parameters, as in the
// DOS program, so "-M -h" purges. A question (--help, --version, -h, -?,
// /h, /? in any case) met before that is answered before anything acts, so
// that trying it never starts a backup. A parameter that begins with "-" or
// "/" and names no option is refused, never ignored: "-restore DIR" or
// "-n" would otherwise start a backup, and a purge, over the only good
// copy. A word that is no option ("backup") is ignored with a warning.
#include "run/command_line.h"

#include <cstdio>

#include "console/text_helpers.h"
#include "platform/cp437.h"
#include "platform/dos_params.h"
#include "run/option_table.h"
#include "run/usage.h"
#include "runtime/run_error.h"

namespace {

constexpr int ExitRefused = 1;

bool LooksLikeOption(std::string_view param) {
  return !param.empty() && (param[0] == '-' || param[0] == '/');
}

std::string NotAnOption(std::string_view param) {
  std::string text = Quoted(param) + " is not an option of QMBackup";
  const std::string hint = OptionHint(param);
  text += hint.empty() ? "." : "; did you mean " + hint + "?";
  return text;
}

}  // namespace

std::uint8_t ArchiverOfName(std::string_view value) {
  // The value as DOS takes it: code page 437, so cut by characters.
  std::string dos;
  if (!cp437::NameFromUtf8(value, dos)) return 0;
  const LString<255> name = UpcaseStr(std::string_view(dos).substr(0, 8));
  if (name == "ZIP") return 1;
  if (name == "ARJ") return 2;
  if (name == "LHA") return 3;
  if (name == "RAR") return 4;
  return 0;
}

CommandLine ParseCommandLine() {
  CommandLine line;
  const int count = dos::ParamCount();
  for (int n = 1; n <= count;) {
    const std::string_view param = dos::ParamStr(n++);
    const OptionRow* row = FindOption(param);
    if (!row) {
      if (LooksLikeOption(param)) RefuseOption(line, NotAnOption(param));
      else line.Warnings.push_back("Parameter " + Quoted(param) + " is not an option of QMBackup and was ignored.");
      continue;
    }
    OptionParams params(n);
    row->Apply(line, params);
    n = params.Next();
    if (row->EndsParameters) break;
  }
  // -B's value is a DOS name: the typed UTF-8 in code page 437, a
  // character a byte, so the cut at 8 never falls inside a character.
  std::string dosName;
  if (!cp437::NameFromUtf8(line.NameValue, dosName) && line.NameGiven)
    RefuseOption(line, "-B " + Quoted(line.NameValue) +
                           " holds characters no DOS name can (code page 437 has none of them): give -B a name"
                           " of up to 8 letters or digits");
  line.Name.Assign(std::string_view(dosName).substr(0, 8));
  if (dosName.size() > 8)
    line.Warnings.push_back("-B " + Quoted(line.NameValue) + " is longer than 8 characters: the archive is named " +
                            Quoted(cp437::NameToUtf8(line.Name.View())) + ".");
  // --all only widens --check, and a check of one archive is not one of all.
  if (line.CheckAll && line.Action != RunAction::Check)
    RefuseOption(line, "--all goes with --check: qmbackup --check --all tests every archive of the backup set");
  else if (line.CheckAll && !line.CheckArchive.empty())
    RefuseOption(line, "--check takes an ARCHIVE or --all, not both");
  if (line.Action != RunAction::Restore && !(line.RestoreAreas.empty() && line.RestoreMasks.empty()))
    RefuseOption(line, std::string(line.RestoreAreas.empty() ? "--files" : "--area") +
                           " limits a restore: give it with --restore DIR [ARCHIVE]");
  if (line.Asked != RunAction::Backup) {
    line.Action = line.Asked;
  } else if (!line.Refusal.empty()) {
    line.Action = RunAction::Refused;
  }
  if (line.ArchiverGiven && line.Archiver == 0)
    line.Warnings.push_back("-A " + Quoted(line.ArchiverValue) +
                            " names no archiver (ZIP, ARJ, LHA or RAR): the configured archiver is used.");
  return line;
}

void AnswerHelpOrVersion(const CommandLine& line) {
  switch (line.Action) {
    case RunAction::Help:
      WriteUsage(stdout);
      Halt(0);
    case RunAction::Version:
      WriteVersion(stdout);
      Halt(0);
    case RunAction::Refused:
      std::fprintf(stderr, "qmbackup: %s\nTry \"qmbackup --help\" for the options.\n", line.Refusal.c_str());
      Halt(ExitRefused);
    default:
      return;
  }
}
