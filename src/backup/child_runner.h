// SPDX-License-Identifier: MIT
// child_runner.h: the one door through which the backup steps start child
// programs (the archiver, the archive reader). The steps take it as a
// parameter, so that they can be run against a runner that records what
// would have been started instead of starting it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "backup/archiver_run.h"

// Receives a captured child's output (standard output and error together),
// in order, as it arrives.
using CapturedOutput = void (*)(void* context, const char* bytes, std::size_t count);

// One captured run of a pair: the host program's name, its arguments and
// where its output goes, as Captured takes them.
struct CapturedStart {
  std::string_view Name;
  const std::vector<std::string>* Args = nullptr;
  CapturedOutput Sink = nullptr;
  void* Context = nullptr;
};

class ChildRunner {
 public:
  virtual ~ChildRunner() = default;
  // Run the archiver at path (a DOS path, searched as ExecProgram searches)
  // with tail; its console output shows in the current text window.
  virtual ChildRun Archiver(std::string_view path, const CommandTail& tail) = 0;
  // Run the host program name (found by its Linux name) with args, its
  // output handed to sink and never shown. Error 2 when it is not installed.
  virtual ChildRun Captured(std::string_view name, const std::vector<std::string>& args,
                            CapturedOutput sink, void* context) = 0;
  // Run both as Captured runs each, and return once both have ended, each
  // run in its own result. The runner may run them at the same time (their
  // sinks then receive in turns); this one runs first, then second.
  virtual void CapturedPair(const CapturedStart& first, const CapturedStart& second, ChildRun& firstRun,
                            ChildRun& secondRun);
};

// The runner that really starts the programs.
ChildRunner& HostChildRunner();
