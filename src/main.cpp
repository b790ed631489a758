// main.cpp: the program's entry.
#include <cstdio>

#include "console/console_startup.h"
#include "console/crt.h"
#include "platform/dos_params.h"
#include "platform/process_exit.h"
#include "run/command_line.h"
#include "run/main_sequence.h"
#include "run/restore.h"

int main(int argc, char** argv) {
  dos::SetParams(argc, argv);
  const CommandLine line = ParseCommandLine();
  AnswerHelpOrVersion(line);
  if (line.Action == RunAction::Check) {
    // Parsed already; their runs are still to come. Never a backup instead.
    std::fputs("qmbackup: this option is not available yet\n", stderr);
    return 1;
  }
  dos::InstallBreakHandlers();
  if (line.Action == RunAction::Restore) RestoreRun(line);  // plain lines, no screen
  crt::Startup();
  ConsoleStartup();
  RunMainSequence(line);
}
