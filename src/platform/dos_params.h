// SPDX-License-Identifier: MIT
// dos_params.h: the program's command-line parameters, numbered from 1.
#pragma once

#include <string_view>

namespace dos {

// Called once by the entry with main's arguments.
void SetParams(int argc, char** argv);
int ParamCount();
// Parameter n (1..ParamCount), empty outside that range.
std::string_view ParamStr(int n);

}  // namespace dos
