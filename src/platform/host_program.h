// SPDX-License-Identifier: MIT
// host_program.h: where a host program (an archiver, the archive reader) is
// found on this machine, for the parts that run one by its Linux name.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The Linux program behind each DOS archiver of the archiver table, and the
// Debian package that brings it (none for rar, which is not packaged).
struct HostArchiverName {
  const char* DosName;   // "PkZip.Exe"
  const char* Program;   // "zip"
  const char* Package;   // "zip"; nullptr when not packaged
};
// In the archiver table's row order: ZIP, ARJ, LHA, RAR.
inline constexpr HostArchiverName HostArchiverNames[4] = {
    {"PkZip.Exe", "zip", "zip"},
    {"Arj.Exe", "arj", "arj"},
    {"Lha.Exe", "lha", "jlha-utils"},
    {"Rar.Exe", "rar", nullptr},
};

// The host path of the executable file name: each directory of the host's
// PATH (a Linux ":" list; an empty entry is the working directory), then
// /usr/bin and /bin. A name holding "/" is taken as it stands. Empty when
// no regular file there may be run by this process.
std::string FindHostProgram(std::string_view name);

// The program that starting the file at path runs: for a script that does
// nothing but start another program with the same arguments (exactly
// "#! /bin/sh", then `exec /abs/path "$@"`: Debian's p7zip-full installs
// /usr/bin/7z so), that program, which then needs no shell of its own at
// each start; otherwise path itself.
std::string DirectProgram(const std::string& path);

}  // namespace dos
