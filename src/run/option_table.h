// SPDX-License-Identifier: MIT
// option_table.h: every command-line option of the program, a row each.
//
// The parser, the option lines of "--help" and the hints of a refusal all
// read these rows, so an option is added by adding its row (and the field
// of CommandLine its handler fills). A row is spelt "--name", or "-X" (also
// "/X", either case, judged on that letter alone), or both.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "run/command_line.h"

// The parameters after an option, for the handler that reads its values.
class OptionParams {
 public:
  explicit OptionParams(int next) : next_(next) {}
  // Whether a parameter is left.
  bool AtEnd() const;
  // The next parameter, consumed; empty when none is left.
  std::string_view Take();
  // The next parameter, not consumed; empty when none is left.
  std::string_view Peek() const;
  // The next parameter consumed when there is one that does not begin with
  // "-" (an optional value); empty otherwise, nothing consumed.
  std::string_view TakeWord();
  // The number of the next parameter to read.
  int Next() const { return next_; }

 private:
  int next_;
};

// Fills line from the option and its values (taken from params); a wrong
// or missing value is a refusal (RefuseOption), not a stop.
using OptionHandler = void (*)(CommandLine& line, OptionParams& params);

struct OptionRow {
  std::string_view Long;       // "--restore"; empty for a DOS option only
  std::string_view Letters;    // the DOS letters ("A", "H?"); empty for none
  std::string_view Values;     // what follows it in the usage: "DIR [ARCHIVE]"
  std::string_view Help;       // its lines in the usage, "\n" between them
  OptionHandler Apply;
  bool EndsParameters = false;  // nothing after it is read (-C, -M)
};

// Every option, in the order the usage lists them.
std::span<const OptionRow> OptionRows();

// The row a parameter names, or null: "--name" exactly; "-X..." or
// "/X..." by its letter, unless the word after the "-" or "/" is the name
// of a long option that letter does not belong to ("-check" is not -C).
const OptionRow* FindOption(std::string_view param);

// The right spelling of a parameter that names no option, or empty: the
// long options whose name the word after the dash(es) is ("-restore" gives
// "--restore") or begins ("-v" gives "--verbose or --version").
std::string OptionHint(std::string_view param);

// The usage column of a row: its spellings and values ("-A ZIP|ARJ|LHA|RAR",
// "--help, -h, -?").
std::string OptionSpelling(const OptionRow& row);

// Records the first refusal of a command line; later ones are not kept.
void RefuseOption(CommandLine& line, std::string text);

// The text in double quotes, as messages name a parameter; a stray byte
// (no UTF-8) or a control character shown as \xNN.
std::string Quoted(std::string_view text);
