// host_program.h: where a host program (an archiver, the archive reader) is
// found on this machine, for the parts that run one by its Linux name.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The host path of the executable file name: each directory of the host's
// PATH (a Linux ":" list; an empty entry is the working directory), then
// /usr/bin and /bin. A name holding "/" is taken as it stands. Empty when
// no regular file there may be run by this process.
std::string FindHostProgram(std::string_view name);

}  // namespace dos
