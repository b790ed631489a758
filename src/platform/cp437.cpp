// SPDX-License-Identifier: MIT
// cp437.cpp: the code page 437 table, both ways.
//
// One table of code points, the glyphs the colour text screen showed for
// each byte. The UTF-8 forms are built from it at compile time. The way back
// never yields a control code: a child that prints a bullet or a note must
// not ring the bell or move the cursor, so the glyphs of 1..31 map to
// nothing and only ASCII itself gives bytes below 20h.
#include "platform/cp437.h"

#include <array>

namespace cp437 {
namespace {

constexpr char32_t Glyph[256] = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    // 80h
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // A0h
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // C0h
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // E0h
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

struct Utf8Table {
  char Text[256][4];
  std::uint8_t Length[256];
};

constexpr Utf8Table BuildUtf8() {
  Utf8Table t{};
  for (int i = 0; i < 256; ++i) {
    char32_t c = Glyph[i];
    char* o = t.Text[i];
    if (c < 0x80) {
      o[0] = static_cast<char>(c);
      t.Length[i] = 1;
    } else if (c < 0x800) {
      o[0] = static_cast<char>(0xC0 | (c >> 6));
      o[1] = static_cast<char>(0x80 | (c & 0x3F));
      t.Length[i] = 2;
    } else {
      o[0] = static_cast<char>(0xE0 | (c >> 12));
      o[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      o[2] = static_cast<char>(0x80 | (c & 0x3F));
      t.Length[i] = 3;
    }
  }
  return t;
}

constexpr Utf8Table Utf8 = BuildUtf8();

// Other code points that DOS software drew with the same cell.
struct Alias { char32_t CodePoint; std::uint8_t Ch; };
constexpr Alias Aliases[] = {
    {U'\u03B2', 0xE1},  // beta for the sharp s
    {U'\u03BC', 0xE6},  // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // ohm sign
    {U'\u2205', 0xED},  // empty set
    {U'\u03D5', 0xED},
    {U'\u2208', 0xEE},  // element of
    {U'\u2713', 0xFB},  // check mark
    {U'\u2714', 0xFB},
};

}  // namespace

std::string_view ToUtf8(std::uint8_t ch) { return {Utf8.Text[ch], Utf8.Length[ch]}; }

int FromUnicode(std::uint32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  for (int i = 0x80; i < 256; ++i)
    if (Glyph[i] == codePoint) return i;
  if (codePoint == 0x2302) return 0x7F;
  for (const Alias& a : Aliases)
    if (a.CodePoint == codePoint) return a.Ch;
  return -1;
}

bool IsAscii(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string NameToUtf8(std::string_view name) {
  std::string out;
  out.reserve(name.size() + name.size() / 2);
  for (char c : name) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch < 0x80) out.push_back(c);
    else out.append(ToUtf8(ch));
  }
  return out;
}

namespace {

// The code point of the well-formed UTF-8 sequence at the start of s and its
// length; 0 when there is none there (a stray or cut byte, an overlong form,
// a surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view s, std::uint32_t& codePoint) {
  const auto b0 = static_cast<std::uint8_t>(s[0]);
  const std::size_t n = b0 >= 0xC2 && b0 <= 0xDF ? 2 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xF0 && b0 <= 0xF4 ? 4 : 0;
  if (n == 0 || s.size() < n) return 0;
  codePoint = b0 & (0x7Fu >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (b & 0x3F);
  }
  const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return n;
}

// The byte 80h..FFh whose glyph is the code point, or -1.
int HighByteOf(std::uint32_t codePoint) {
  for (int i = 0x80; i < 256; ++i)
    if (Glyph[i] == codePoint) return i;
  return -1;
}

}  // namespace

bool NameFromUtf8(std::string_view utf8, std::string& out, char unshown) {
  out.clear();
  out.reserve(utf8.size());
  bool whole = true;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto ch = static_cast<std::uint8_t>(utf8[i]);
    if (ch < 0x80) {
      out.push_back(utf8[i++]);
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t n = DecodeUtf8(utf8.substr(i), codePoint);
    const int byte = n ? HighByteOf(codePoint) : -1;
    if (byte < 0) {
      out.push_back(unshown);
      whole = false;
    } else {
      out.push_back(static_cast<char>(byte));
    }
    i += n ? n : 1;
  }
  return whole;
}

}  // namespace cp437
