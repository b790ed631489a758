// SPDX-License-Identifier: MIT
// text.h: the small comparisons and cuts of plain text that every layer
// needs. DOS names compare without regard to the case of the letters A..Z;
// bytes 80h..FFh compare as they are, as the host's names store them.
#pragma once

#include <string_view>

// c in upper case when it is one of a..z; every other byte as it is.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// a and b are the same text when the letters a..z are taken as A..Z.
constexpr bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// s without its trailing blanks.
constexpr std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
