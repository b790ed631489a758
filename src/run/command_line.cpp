// SPDX-License-Identifier: MIT
// command_line.cpp: the options of a run, read from left to right.
//
// A DOS-style parameter is judged on its first 8 characters: "-" or "/"
// and a letter in either case; the rest of it is disregarded. -A and -B
// take the next parameter as their value whatever it looks like. The
// first of -C, -M, --check and --restore names the run; what follows is
// still read. A question (--help, --version, -h, -?, /h, /? in any case)
// is answered before anything acts, wherever it stands, so that trying it
// never starts a backup. Options beginning with "--" are never DOS forms:
// an unknown one is refused rather than ignored, as a misspelt --dry-run
// would otherwise start a real backup.
#include "run/command_line.h"

#include <cstdio>

#include "console/text_helpers.h"
#include "platform/dos_params.h"
#include "run/usage.h"
#include "runtime/run_error.h"

namespace {

constexpr int ExitRefused = 1;

// The option letter of a DOS-style parameter (upper case), 0 when it names
// none.
char OptionLetter(std::string_view param) {
  param = param.substr(0, 8);
  if (param.size() < 2 || (param[0] != '-' && param[0] != '/')) return 0;
  if (param[0] == '-' && param[1] == '-') return 0;
  return UpcaseChar(param[1]);
}

bool IsLongOption(std::string_view param) { return param.size() >= 2 && param.substr(0, 2) == "--"; }

void SetAction(CommandLine& line, RunAction action) {
  if (line.Action == RunAction::Backup) line.Action = action;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

}  // namespace

std::uint8_t ArchiverOfName(std::string_view value) {
  const LString<255> name = UpcaseStr(value.substr(0, 8));
  if (name == "ZIP") return 1;
  if (name == "ARJ") return 2;
  if (name == "LHA") return 3;
  if (name == "RAR") return 4;
  return 0;
}

CommandLine ParseCommandLine() {
  CommandLine line;
  RunAction question = RunAction::Backup;  // the first question asked
  std::string_view archiverValue, nameValue;
  bool archiverGiven = false;
  const int count = dos::ParamCount();
  auto ask = [&](RunAction q) {
    if (question == RunAction::Backup) question = q;
  };
  auto refuse = [&](std::string text) {
    if (line.Refusal.empty()) line.Refusal = std::move(text);
  };
  for (int n = 1; n <= count; ++n) {
    const std::string_view param = dos::ParamStr(n);
    if (IsLongOption(param)) {
      if (param == "--help") ask(RunAction::Help);
      else if (param == "--version") ask(RunAction::Version);
      else if (param == "--check") SetAction(line, RunAction::Check);
      else if (param == "--verbose") line.Verbose = true;
      else if (param == "--restore") {
        // DIR is required; ARCHIVE is the next parameter unless it is an option.
        if (n + 1 > count) {
          refuse("--restore needs the directory to restore into");
          continue;
        }
        SetAction(line, RunAction::Restore);
        line.RestoreDir = dos::ParamStr(++n);
        if (n + 1 <= count && dos::ParamStr(n + 1).substr(0, 1) != "-") line.RestoreArchive = dos::ParamStr(++n);
      } else refuse("unknown option " + Quoted(param));
      continue;
    }
    switch (OptionLetter(param)) {
      case 'A':
        // Beyond the last parameter the value is empty: no archiver.
        archiverValue = dos::ParamStr(++n);
        archiverGiven = true;
        line.Archiver = ArchiverOfName(archiverValue);
        break;
      case 'B':
        nameValue = dos::ParamStr(++n);
        line.NameGiven = true;
        line.Name.Assign(nameValue.substr(0, 8));
        break;
      case 'C': SetAction(line, RunAction::Editor); break;
      case 'M': SetAction(line, RunAction::PurgeOnly); break;
      case 'H':
      case '?': ask(RunAction::Help); break;
      default:
        line.Warnings.push_back("Parameter " + Quoted(param) + " is not an option of QMBackup and was ignored.");
        break;
    }
  }
  if (question != RunAction::Backup) {
    line.Action = question;
  } else if (!line.Refusal.empty()) {
    line.Action = RunAction::Refused;
  }
  if (archiverGiven && line.Archiver == 0)
    line.Warnings.push_back("-A " + Quoted(archiverValue) +
                            " names no archiver (ZIP, ARJ, LHA or RAR): the configured archiver is used.");
  if (nameValue.size() > 8)
    line.Warnings.push_back("-B " + Quoted(nameValue) + " is longer than 8 characters: the archive is named " +
                            Quoted(line.Name.View()) + ".");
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
