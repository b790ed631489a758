// command_line.h: the options -A, -B, -C and -M.
#pragma once

#include <cstdint>
#include <string_view>

// Sets OverrideArchiver and OverrideName, or ends the process (-C, -M).
void ParseCommandLine();

// A whole "--help" or "--version" parameter (not the value of -A or -B):
// the usage or the version on standard output, exit code 0, no file
// touched. Called before the console starts, so the answer is plain text
// that scripts can read.
void AnswerHelpOrVersion();

// The archiver row that an -A value names: 1 ZIP, 2 ARJ, 3 LHA, 4 RAR, in
// any case; 0 for anything else.
std::uint8_t ArchiverOfName(std::string_view value);
