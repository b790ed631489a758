// SPDX-License-Identifier: MIT
// main_sequence.h: the fixed order of a backup run.
#pragma once

#include "run/command_line.h"

// A whole run in its fixed order, from the program's own directory to the
// closing banner, with what the command line asked for; ends the process
// (exit code 0, or 10 when an archiver failed).
[[noreturn]] void RunMainSequence(const CommandLine& line);
