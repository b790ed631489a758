// command_line.h: the options -A, -B, -C and -M.
#pragma once

#include <cstdint>
#include <string_view>

// Sets OverrideArchiver and OverrideName, or ends the process (-C, -M,
// --help, --version).
void ParseCommandLine();

// The archiver row that an -A value names: 1 ZIP, 2 ARJ, 3 LHA, 4 RAR, in
// any case; 0 for anything else.
std::uint8_t ArchiverOfName(std::string_view value);
