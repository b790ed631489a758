// main_sequence.h: the fixed order of a backup run.
#pragma once

#include "run/command_line.h"

// Steps 1 to 22 of a run, from the program's own directory to the closing
// banner; ends the process (exit code 0, or 10 when an archiver failed).
[[noreturn]] void RunMainSequence(const CommandLine& line);

// The notice of step 6 ("Releasing timeslices under ..."), written when a
// multitasker was found; nothing under plain DOS.
void WriteMultitaskerNotice();
