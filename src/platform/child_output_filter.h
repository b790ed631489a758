// SPDX-License-Identifier: MIT
// child_output_filter.h: turns a child's terminal output into code page 437
// characters for the screen model.
//
// A child on a pseudo-terminal writes UTF-8 and, now and then, escape
// sequences (colours, cursor moves, window titles). The screen model knows
// neither: sequences are dropped whole, UTF-8 is decoded and mapped to code
// page 437, and whatever has no character there (or is not valid UTF-8)
// shows as "?". Plain ASCII, control characters included, passes unchanged.
// The filter keeps its state between calls, so a sequence or a character
// split across two reads comes out as if it had arrived in one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

class ChildOutputFilter {
 public:
  // Filter count bytes into out, which must hold count + 1 characters.
  // Returns the number of characters written.
  std::size_t Feed(const char* in, std::size_t count, char* out);
  // End of output: a character left incomplete comes out as "?". Returns
  // the number of characters written into out (which holds at least one).
  std::size_t Finish(char* out);

 private:
  enum class State : std::uint8_t { Text, Escape, EscapeTail, Csi, String, StringEscape };
  State state_ = State::Text;
  std::uint32_t codePoint_ = 0;
  int needed_ = 0;  // continuation bytes still to come for codePoint_
  std::uint32_t minimum_ = 0;  // smallest code point of that sequence length

  void Emit(std::uint32_t codePoint, char* out, std::size_t& n);
};

}  // namespace dos
