// SPDX-License-Identifier: MIT
// main.cpp: the program's entry.
#include "console/console_startup.h"
#include "console/crt.h"
#include "platform/dos_params.h"
#include "platform/process_exit.h"
#include "run/check_run.h"
#include "run/command_line.h"
#include "run/config_lines.h"
#include "run/list_run.h"
#include "run/main_sequence.h"
#include "run/offsite_run.h"
#include "run/restore.h"
#include "run/run_result.h"

namespace {

// The runs whose result a program can read (--json, the metrics file).
const char* ResultCommand(RunAction action) {
  switch (action) {
    case RunAction::Backup: return "backup";
    case RunAction::Offsite: return "offsite";
    case RunAction::Check: return "check";
    case RunAction::Restore: return "restore";
    case RunAction::List: return "list";
    default: return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  dos::SetParams(argc, argv);
  const CommandLine line = ParseCommandLine();
  AnswerHelpOrVersion(line);
  if (const char* command = ResultCommand(line.Action)) BeginRunResult(command, line.Json);
  if (line.Action == RunAction::Check) CheckRun(line);  // plain lines, no screen, nothing changed
  if (line.Action == RunAction::ShowConfig) ShowConfigRun();  // plain lines, nothing changed
  if (line.Action == RunAction::List) ListRun(line);  // plain lines, nothing written
  dos::InstallBreakHandlers();
  if (line.Action == RunAction::SetConfig) SetConfigRun(line);  // plain lines, no screen
  if (line.Action == RunAction::Restore) RestoreRun(line);  // plain lines, no screen
  if (line.Action == RunAction::Offsite) OffsiteRun(line);  // plain lines, no screen
  crt::Startup();
  ConsoleStartup();
  RunMainSequence(line);
}
