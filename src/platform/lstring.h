// SPDX-License-Identifier: MIT
// lstring.h: the length-prefixed text of the program's records.
//
// An LString<N> is laid out exactly as the text fields of the files: one
// length byte, then N character bytes. Every assignment and concatenation
// cuts at N. Assigning writes only the length byte and the characters, so
// bytes past the length keep whatever an earlier, longer value left there,
// which the configuration file stores and reads back unchanged.
// A text read from a file is untrusted: a length byte above N reads as N.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <std::size_t N>
struct LString {
  static_assert(N >= 1 && N <= 255, "a length-prefixed text holds 1 to 255 characters");
  static constexpr std::size_t Capacity = N;

  std::uint8_t Len;
  char Chars[N];

  // Length, never above the capacity even for a damaged length byte.
  std::size_t Length() const { return Len > N ? N : Len; }
  bool Empty() const { return Length() == 0; }
  std::string_view View() const { return std::string_view(Chars, Length()); }
  operator std::string_view() const { return View(); }

  // Character n, counted from 1 as the program counts; 0 outside the text.
  char At(std::size_t n) const { return n >= 1 && n <= Length() ? Chars[n - 1] : '\0'; }
  char Last() const { return Empty() ? '\0' : Chars[Length() - 1]; }

  LString& Assign(std::string_view s) {
    std::size_t n = s.size() < N ? s.size() : N;
    if (n != 0) std::memmove(Chars, s.data(), n);  // an empty view may have no data
    Len = static_cast<std::uint8_t>(n);
    return *this;
  }
  LString& Append(std::string_view s) {
    std::size_t have = Length();
    std::size_t room = N - have;
    std::size_t n = s.size() < room ? s.size() : room;
    if (n != 0) std::memmove(Chars + have, s.data(), n);
    Len = static_cast<std::uint8_t>(have + n);
    return *this;
  }
  LString& Append(char c) { return Append(std::string_view(&c, 1)); }
  // Cut to at most n characters.
  LString& Truncate(std::size_t n) {
    if (n < Length()) Len = static_cast<std::uint8_t>(n);
    return *this;
  }
  void Clear() { Len = 0; }

  // A NUL-terminated copy for the platform calls that need one.
  struct CText { char Buf[N + 1]; operator const char*() const { return Buf; } };
  CText CStr() const {
    CText t;
    std::memcpy(t.Buf, Chars, Length());
    t.Buf[Length()] = '\0';
    return t;
  }

  bool operator==(std::string_view s) const { return View() == s; }
};

// A text of capacity N made from s (cut at N).
template <std::size_t N>
inline LString<N> MakeLString(std::string_view s) {
  LString<N> t{};
  t.Assign(s);
  return t;
}

static_assert(sizeof(LString<80>) == 81, "length byte and characters, no padding");
static_assert(alignof(LString<80>) == 1, "packs inside records without gaps");
