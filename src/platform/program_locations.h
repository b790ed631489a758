// SPDX-License-Identifier: MIT
// program_locations.h: host directories where a child program is looked
// for outside the DOS view: a Linux PATH list, and the bridges that came
// with this program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// The host path of a regular file called exactly name in the host
// directory dir (empty dir: the current directory, as for the shell);
// empty when there is none.
std::string HostProgramIn(std::string_view dir, std::string_view name);

// Where the bridges that came with this program are: the folder
// "archivers" beside the executable (the build tree), then
// "../libexec/qmbackup" from it (an installed tree). Empty when the
// executable's own path cannot be read.
std::vector<std::string> BundledBridgeDirs();

}  // namespace dos
