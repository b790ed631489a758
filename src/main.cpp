// main.cpp: the program's entry.
#include "console/console_startup.h"
#include "console/crt.h"
#include "platform/dos_params.h"
#include "platform/process_exit.h"
#include "run/command_line.h"
#include "run/main_sequence.h"

int main(int argc, char** argv) {
  dos::SetParams(argc, argv);
  AnswerHelpOrVersion();
  dos::InstallBreakHandlers();
  crt::Startup();
  ConsoleStartup();
  RunMainSequence();
}
