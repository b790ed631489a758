// program_search.h: where a program named by a DOS path is found before it
// is run as a child.
#pragma once

#include <string_view>

#include "platform/lstring.h"

// The program path itself when it names a file, else each PATH entry
// joined to it; empty when none is found.
LString<255> SearchProgram(std::string_view path);
