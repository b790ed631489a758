// SPDX-License-Identifier: MIT
// text_helpers.cpp: the small text routines every subsystem shares: the
// number test and the upper-casing by the country table. None writes to the
// screen, reports an error or keeps state.
#include "console/text_helpers.h"

#include <cstdint>

// Linux has no DOS country service: the table is the code page 437
// upper-case mapping, the accented letters whose capital is in the page
// (81h->9Ah, 82h->90h, 84h->8Eh, 86h->8Fh, 87h->80h, 91h->92h, 94h->99h,
// A4h->A5h); every other character is its own capital.
const std::uint8_t UpcaseTable[128] = {
    0x80, 0x9A, 0x90, 0x83, 0x8E, 0x85, 0x8F, 0x80,  // 80h
    0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,  // 88h
    0x90, 0x92, 0x92, 0x93, 0x99, 0x95, 0x96, 0x97,  // 90h
    0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 98h
    0xA0, 0xA1, 0xA2, 0xA3, 0xA5, 0xA5, 0xA6, 0xA7,  // A0h
    0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,  // A8h
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,  // B0h
    0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // B8h
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,  // C0h
    0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,  // C8h
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7,  // D0h
    0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,  // D8h
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,  // E0h
    0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,  // E8h
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,  // F0h
    0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,  // F8h
};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool IsNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < text.size() && text[i] == '$') {
    // Hexadecimal: up to eight digits after leading zeros, sign unchecked.
    std::size_t start = ++i, significant = 0;
    for (; i < text.size() && IsHexDigit(text[i]); ++i)
      if (significant > 0 || text[i] != '0') ++significant;
    return i > start && i == text.size() && significant <= 8;
  }
  std::size_t start = i;
  std::uint64_t value = 0;
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > limit) return false;
  }
  return i > start && i == text.size();
}

char UpcaseChar(char ch) {
  auto c = static_cast<std::uint8_t>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 0x20);
  if (c < 0x80) return ch;
  return static_cast<char>(UpcaseTable[c - 0x80]);
}

LString<255> UpcaseStr(std::string_view text) {
  LString<255> out = MakeLString<255>(text);
  for (std::size_t i = 0; i < out.Length(); ++i) out.Chars[i] = UpcaseChar(out.Chars[i]);
  return out;
}

