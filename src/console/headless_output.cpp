// SPDX-License-Identifier: MIT
// headless_output.cpp: the teletype echo for runs without a screen.
#include "console/headless_output.h"

#include <cstring>

#include "platform/cp437.h"

namespace crt {

// Turns the pending line into UTF-8, hands it to the sink in one call and empties the buffer.
// Trailing blanks are cut first, so a line of nothing but blanks goes out as a bare line feed.
void HeadlessEcho::Emit() {
  // A code page 437 character needs at most three bytes in UTF-8; the extra byte is for the line
  // feed.
  char out[Width * 3 + 1];
  std::size_t n = 0;
  int end = length_;
  while (end > 0 && line_[end - 1] == ' ') --end;
  for (int i = 0; i < end; ++i) {
    std::string_view u = cp437::ToUtf8(line_[i]);
    std::memcpy(out + n, u.data(), u.size());
    n += u.size();
  }
  out[n++] = '\n';
  sink_(context_, out, n);
  length_ = col_ = 0;
}

void HeadlessEcho::Put(std::uint8_t ch) {
  bool echo = capture_ || !drawing_;
  switch (ch) {
    case 7:
      return;
    case 8:
      if (col_ > 0) --col_;
      return;
    case 13:
      col_ = 0;
      return;
    case 10:
      if (echo) Emit();
      length_ = col_ = 0;
      drawing_ = false;
      return;
    default:
      if (!echo) return;
      if (col_ >= Width) return;
      line_[col_++] = ch;
      // length_ is the furthest column written, not the cursor, so text not overwritten after a
      // carriage return stays: "abc", CR, "X" gives "Xbc".
      if (col_ > length_) length_ = col_;
  }
}

void HeadlessEcho::CursorMoved() {
  // While capturing, drawing_ stays false, so a child's cursor moves never silence its lines.
  if (drawing_ || capture_) return;
  if (length_ > 0) Emit();
  drawing_ = true;
}

void HeadlessEcho::Cleared() {
  if (length_ > 0 && !drawing_) Emit();
  length_ = col_ = 0;
  drawing_ = false;
}

void HeadlessEcho::Capture(bool on) {
  if (capture_ == on) return;
  if (length_ > 0) Emit();
  length_ = col_ = 0;
  capture_ = on;
  drawing_ = false;
}

void HeadlessEcho::Line(std::string_view utf8) {
  if (length_ > 0 && (capture_ || !drawing_)) Emit();
  length_ = col_ = 0;
  char out[Width + 1];
  std::size_t n = utf8.size() < Width ? utf8.size() : Width;
  std::memcpy(out, utf8.data(), n);
  out[n++] = '\n';
  sink_(context_, out, n);
}

void HeadlessEcho::Finish() {
  if (length_ > 0 && (capture_ || !drawing_)) Emit();
  length_ = col_ = 0;
}

}  // namespace crt
