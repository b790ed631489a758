// SPDX-License-Identifier: MIT
// archiver_run.h: running the archiver as a child program, its console
// output caught in the activity window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lstring.h"

// A piece of a command tail. Unlike the DOS command line, the argument
// list of a Linux child has no 255-character limit, and a long directory
// (a file area may have up to 255 characters before its mask) must reach
// the archiver whole, so the pieces grow as needed.
struct TailText {
  std::string Chars;

  TailText& Assign(std::string_view s) { Chars.assign(s); return *this; }
  TailText& Append(std::string_view s) { Chars.append(s); return *this; }
  TailText& Append(char c) { Chars.push_back(c); return *this; }
  std::string_view View() const { return Chars; }
  const char* CStr() const { return Chars.c_str(); }
  bool Empty() const { return Chars.empty(); }
  std::size_t Length() const { return Chars.size(); }
  bool operator==(std::string_view s) const { return Chars == s; }
};

// A command tail kept two ways: Text, exactly as the program builds it
// (switches, blanks, names), which is what is shown and tested; and the
// argument list the child really gets, in which the row's switches are
// split at blanks and the archive name and each file pattern stay
// whole, so a directory with a blank in its name survives.
struct CommandTail {
  static constexpr int MaxArgs = 24;
  TailText Text;
  TailText Arg[MaxArgs];
  int Count = 0;

  // Append the words of switches, split at blanks, to the argument list.
  void AddSwitches(std::string_view switches);
  // Append one argument, whole.
  void AddArg(std::string_view arg);
};

// Outcome of one child run: Error is 0 when the child was loaded, ran and
// ended, else the DOS error of the start (2 also for a program the search
// did not find). ExitStatus is the child's exit code (or 128 + the signal
// that killed it); Succeeded() is what the backup reports on. LastLines:
// the last lines the child wrote (UTF-8), for the report of a failure;
// Signal: the signal that killed it, 0 when it exited.
struct ChildRun {
  int Error = 0;
  int ExitStatus = 0;
  std::string Detail;  // a program not found: which one, and where it was looked for
  std::vector<std::string> LastLines;
  int Signal = 0;
  bool Succeeded() const { return Error == 0 && ExitStatus == 0; }
};

// A run that ended with error and exitStatus, detail as given.
inline ChildRun RunOf(int error, int exitStatus, std::string detail = {}) {
  ChildRun run;
  run.Error = error;
  run.ExitStatus = exitStatus;
  run.Detail = std::move(detail);
  return run;
}

// Find Path (as given, along PATH, then among the bridges that came with
// this program) and run it with tail.
ChildRun ExecProgram(std::string_view path, const CommandTail& tail);

class ChildRunner;

// Activity window set, cleared, colour 8; archiverDir + programName run
// through runner with tail; the child's console output shows only in the
// window.
ChildRun RunArchiver(ChildRunner& runner, std::string_view archiverDir, std::string_view programName,
                     const CommandTail& tail);

// The activity window: columns 11..68, rows 15..24.
constexpr int ActivityLeft = 11, ActivityTop = 15, ActivityRight = 68, ActivityBottom = 24;
