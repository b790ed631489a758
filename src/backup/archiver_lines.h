// SPDX-License-Identifier: MIT
// archiver_lines.h: the last lines an archiver wrote, for the report of a
// run that failed.
//
// A run's output is taken in as the console would have shown it: a
// carriage return goes back to the line's start (a progress figure is
// overwritten), a backspace steps back, a tab goes on to the next multiple
// of eight columns. Empty lines are not kept.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless_output.h"

class ArchiverLines {
 public:
  static constexpr std::size_t Keep = 20;

  ArchiverLines() : echo_(&Take, this) { echo_.Capture(true); }
  ArchiverLines(const ArchiverLines&) = delete;
  ArchiverLines& operator=(const ArchiverLines&) = delete;

  // More of the child's output, code page 437, escape sequences dropped.
  void Feed(std::string_view text);
  // The same lines kept as Feed(text) keeps, for the whole of what is left
  // of a run's output at once: only its last lines are taken in.
  void FeedLast(std::string_view text);
  // The last Keep non-empty lines in UTF-8, oldest first, a line left
  // without its line feed included.
  std::vector<std::string> Finish();

 private:
  static void Take(void* self, const char* bytes, std::size_t count);

  crt::HeadlessEcho echo_;
  std::deque<std::string> lines_;
  int col_ = 0;
};
