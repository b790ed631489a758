// SPDX-License-Identifier: MIT
// program_search.h: where a program named by a DOS path is found before it
// is run as a child.
#pragma once

#include <string>
#include <string_view>

// The outcome of a search. Found: HostPath is the file to run. Not found:
// Looked says, for a message, which program was looked for and where.
struct ProgramSearch {
  std::string HostPath;
  std::string Looked;
  bool Found() const { return !HostPath.empty(); }
};

// The program path itself when it names a file; else along PATH: a value
// holding ";" is a DOS list whose entries are DOS paths joined to the whole
// path, any other value a Linux list of host directories searched for the
// program's file name; else the bridges that came with this program.
ProgramSearch SearchProgram(std::string_view path);
