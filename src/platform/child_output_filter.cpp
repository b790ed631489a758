// SPDX-License-Identifier: MIT
// child_output_filter.cpp: escape sequences dropped, UTF-8 to code page 437.
//
// Sequences recognised (ECMA-48 forms, as terminals parse them): CSI
// (ESC "[" parameters, intermediates, one final byte 40h..7Eh); the string
// commands OSC, DCS, SOS, PM and APC (ESC "]", "P", "X", "^", "_"), ended by
// BEL or ESC "\"; and the short ESC forms (intermediate bytes 20h..2Fh, then
// one final byte). A CAN or SUB inside a sequence cancels it, as on a
// terminal.
#include "platform/child_output_filter.h"

#include <cstring>

#include "platform/cp437.h"

namespace dos {
namespace {

constexpr unsigned char Esc = 0x1B;
constexpr unsigned char Bel = 0x07;
constexpr unsigned char Can = 0x18;
constexpr unsigned char Sub = 0x1A;

bool IsStringIntroducer(unsigned char c) {
  return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

}  // namespace

void ChildOutputFilter::Emit(std::uint32_t codePoint, char* out, std::size_t& n) {
  int ch = codePoint < 0x80 ? static_cast<int>(codePoint) : cp437::FromUnicode(codePoint);
  out[n++] = static_cast<char>(ch < 0 ? '?' : ch);
}

std::size_t ChildOutputFilter::Feed(const char* in, std::size_t count, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (state_ == State::Text && needed_ == 0) {
      // Plain ASCII, most of what an archiver writes, is copied as a run.
      std::size_t end = i;
      while (end < count && static_cast<unsigned char>(in[end]) < 0x80 && in[end] != Esc) ++end;
      std::memcpy(out + n, in + i, end - i);
      n += end - i;
      i = end;
      if (i == count) break;
    }
    unsigned char c = static_cast<unsigned char>(in[i]);
    switch (state_) {
      case State::Escape:
        if (c == '[') state_ = State::Csi;
        else if (IsStringIntroducer(c)) state_ = State::String;
        else if (c >= 0x20 && c <= 0x2F) state_ = State::EscapeTail;
        else if (c == Esc) state_ = State::Escape;
        else state_ = State::Text;  // the final byte, or a cancel
        continue;
      case State::EscapeTail:
        if (c >= 0x20 && c <= 0x2F) continue;
        state_ = c == Esc ? State::Escape : State::Text;
        continue;
      case State::Csi:
        if (c == Esc) state_ = State::Escape;
        else if ((c >= 0x40 && c <= 0x7E) || c == Can || c == Sub) state_ = State::Text;
        continue;
      case State::String:
        if (c == Bel || c == Can || c == Sub) state_ = State::Text;
        else if (c == Esc) state_ = State::StringEscape;
        continue;
      case State::StringEscape:
        // ESC "\" ends the string; any other ESC starts a new sequence.
        if (c == '\\') {
          state_ = State::Text;
        } else {
          state_ = State::Escape;
          --i;  // read this byte again as the start of a sequence
        }
        continue;
      case State::Text:
        break;
    }

    if (needed_ > 0) {
      if ((c & 0xC0) == 0x80) {
        codePoint_ = (codePoint_ << 6) | (c & 0x3F);
        if (--needed_ == 0) {
          bool valid = codePoint_ >= minimum_ && codePoint_ <= 0x10FFFF &&
                       !(codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF);
          if (valid) Emit(codePoint_, out, n);
          else out[n++] = '?';
        }
        continue;
      }
      // The sequence broke off: it shows as one "?", this byte is read anew.
      needed_ = 0;
      out[n++] = '?';
    }

    if (c == Esc) {
      state_ = State::Escape;
    } else if (c < 0x80) {
      out[n++] = static_cast<char>(c);
    } else if ((c & 0xE0) == 0xC0) {
      codePoint_ = c & 0x1F, needed_ = 1, minimum_ = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      codePoint_ = c & 0x0F, needed_ = 2, minimum_ = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      codePoint_ = c & 0x07, needed_ = 3, minimum_ = 0x10000;
    } else {
      out[n++] = '?';  // a stray continuation byte or no UTF-8 lead byte
    }
  }
  return n;
}

std::size_t ChildOutputFilter::Finish(char* out) {
  std::size_t n = 0;
  if (needed_ > 0) out[n++] = '?';
  needed_ = 0;
  state_ = State::Text;
  return n;
}

}  // namespace dos
