// SPDX-License-Identifier: MIT
// command_line.h: what the options of a run ask for, read without acting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lstring.h"

// What a run is asked to do. Refused: a parameter that begins with "-" or
// "/" and names no option, or an option that lacks its value; nothing is
// run.
enum class RunAction { Backup, Editor, PurgeOnly, Help, Version, Check, Restore, List, ShowConfig, SetConfig, Offsite, Refused };

struct CommandLine {
  RunAction Action = RunAction::Backup;
  RunAction Asked = RunAction::Backup;  // the first question (Help, Version)
  std::uint8_t Archiver = 0;       // -A: archiver row 1..4, 0 = none
  bool ArchiverGiven = false;      // -A seen
  std::string ArchiverValue;       // -A's value as typed
  bool NameGiven = false;          // -B seen (its value may be empty)
  LString<8> Name;                 // -B: cut to 8 characters
  std::string NameValue;           // -B's value as typed
  std::string RestoreDir;          // --restore DIR
  std::string RestoreArchive;      // --restore DIR ARCHIVE; empty = the newest
  std::vector<std::string> RestoreAreas;  // --area NAME...: only these areas
  std::vector<std::string> RestoreMasks;  // --files MASK...: only the files matching one
  std::string ListArchive;         // --list ARCHIVE; empty = the whole backup set
  bool Verbose = false;            // --verbose
  bool Full = false;               // --full: every area packed afresh, none reused
  bool Json = false;               // --json: the result as one JSON object on standard output
  std::vector<std::string> Sets;   // --set: each "Name=value" as typed
  std::string CheckArchive;        // --check ARCHIVE: test that archive only
  bool CheckAll = false;           // --check --all: test every archive of the set
  std::string Refusal;             // Refused: what is wrong, one line
  std::vector<std::string> Warnings;  // one line each: what was ignored or changed
};

// Reads the parameters (dos::ParamStr) from left to right and returns what
// they ask for; runs nothing, prints nothing, touches no file.
CommandLine ParseCommandLine();

// Help, Version and Refused end the process here, before the console
// starts, as plain text: the usage or the version on standard output and
// exit code 0, or the refusal and a hint on standard error and exit code 1.
// Any other action returns.
void AnswerHelpOrVersion(const CommandLine& line);

// The archiver row that an -A value names: 1 ZIP, 2 ARJ, 3 LHA, 4 RAR, in
// any case; 0 for anything else.
std::uint8_t ArchiverOfName(std::string_view value);
