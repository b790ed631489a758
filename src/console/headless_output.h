// SPDX-License-Identifier: MIT
// headless_output.h: the plain lines written when there is no screen.
//
// Without a terminal the console layer echoes what a teletype would have
// printed: text written at the cursor, one line per line feed; a carriage
// return goes back to the line's start and what follows overwrites it, a
// backspace steps back, the bell is dropped. Text drawn after a cursor move
// (a screen) is left out until the next line feed or clear. While a child's
// output is captured, every line it writes is echoed. Lines go out in UTF-8,
// blanks at their end cut, through the sink given at construction (with
// its context).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace crt {

class HeadlessEcho {
 public:
  using Sink = void (*)(void* context, const char* bytes, std::size_t count);
  explicit HeadlessEcho(Sink sink, void* context = nullptr) : sink_(sink), context_(context) {}

  // One character written at the cursor (code page 437).
  void Put(std::uint8_t ch);
  // The cursor was moved: what follows draws a screen.
  void CursorMoved();
  // The window was cleared.
  void Cleared();
  // Capture of a child's output switched on or off.
  void Capture(bool on);
  // A line of its own (UTF-8), after whatever is pending.
  void Line(std::string_view utf8);
  // Write out a line left without its line feed (at the end of the process).
  void Finish();

 private:
  static constexpr int Width = 512;  // longer lines are cut here
  void Emit();

  Sink sink_;
  void* context_;
  std::uint8_t line_[Width] = {};
  int length_ = 0, col_ = 0;
  bool drawing_ = false, capture_ = false;
};

}  // namespace crt
