// SPDX-License-Identifier: MIT
// host_archivers.h: the host archiver behind each DOS archiver name, and how
// its command line is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "archivers/file_patterns.h"

enum class BridgeKind { PkZip, Arj, Lha, Rar };

struct HostArchiver {
  BridgeKind Kind;
  const char* DosName;    // "PkZip.Exe"
  const char* Program;    // host program, by its Linux name
  const char* Package;    // Debian package that brings it, null when none
  bool HasCommand;        // the first argument is a command ("a")
  bool RunsInFileDir;     // started in the files' directory, given bare names
};

// The bridge a program name stands for (the basename of argv[0], any case,
// with or without ".Exe"); null when it is none of the four.
const HostArchiver* BridgeFor(std::string_view programName);

// The host arguments for one of the DOS switches of the row, appended to
// args; false for a switch the bridge does not know.
bool TranslateSwitch(const HostArchiver& a, std::string_view dosSwitch, std::vector<std::string>& args);

// The host archiver's file: found on the host PATH, then in /usr/bin and
// /bin; its bare name when it is in none of them.
std::string HostProgramFile(const HostArchiver& a);

// True for an exit status with which the host archiver may say it stored
// every file but some it could not open or find (they vanished or may not
// be read); the caller reads the archive back to know. lha has none: it
// passes over such files and ends well.
bool IsUnreadStatus(const HostArchiver& a, int status);

// The whole host command line (program first) that adds files to the
// archive at the host path archive. Every file is named so that no
// archiver can take it for a switch or a pattern; the one pattern is arj's
// "*" of a directory (WholeDirectoriesAsPattern), given with an exclusion
// switch for each path in its Excluded.
std::vector<std::string> HostCommand(const HostArchiver& a, const std::vector<std::string>& switches,
                                     const std::string& archive, const std::vector<HostFile>& files);
