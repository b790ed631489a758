// SPDX-License-Identifier: MIT
// cp437.h: code page 437, the character set of the screen and the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The UTF-8 form of a code page 437 character (control codes 1..31 show as
// their glyphs, 0 as a blank): one to three bytes, NUL-terminated.
std::string_view ToUtf8(std::uint8_t ch);

// The code page 437 character of a Unicode code point, or -1 when it has
// none.
int FromUnicode(std::uint32_t codePoint);

// Names. The records hold paths and masks in code page 437, the host names
// them in UTF-8: a byte below 80h is the same ASCII character in both; each
// byte 80h..FFh is the character the screen shows for it. The control codes
// and 7Fh stay themselves (no name holds their glyphs), and no look-alike
// stands in, so a name converted one way and back is the name it was.

// The UTF-8 form of a name in code page 437.
std::string NameToUtf8(std::string_view name);

// The code page 437 form of a UTF-8 name, a character a byte, in out. False
// when some character has no place in code page 437 (or the name is no
// well-formed UTF-8): each such character (each stray byte) is then
// unshown in out, so that out still has a byte for every character.
bool NameFromUtf8(std::string_view utf8, std::string& out, char unshown = '?');

// Whether the name is plain ASCII, the same text in both forms.
bool IsAscii(std::string_view name);

}  // namespace cp437
