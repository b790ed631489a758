// SPDX-License-Identifier: MIT
// usage.h: the texts of "--help" and "--version".
#pragma once

#include <cstdio>

// The usage text: every option, the exit codes and where the paths come
// from, ready for standard output.
void WriteUsage(std::FILE* out);

// The version text: the program's name and version, the copyright line and
// the licence, in the form scripts and packagers expect of such tools.
void WriteVersion(std::FILE* out);
