// command_line.h: the options -A, -B, -C and -M.
#pragma once

// Sets OverrideArchiver and OverrideName, or ends the process (-C, -M).
void ParseCommandLine();
