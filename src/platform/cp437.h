// SPDX-License-Identifier: MIT
// cp437.h: code page 437, the character set of the screen and the files.
#pragma once

#include <cstdint>
#include <string_view>

namespace cp437 {

// The UTF-8 form of a code page 437 character (control codes 1..31 show as
// their glyphs, 0 as a blank): one to three bytes, NUL-terminated.
std::string_view ToUtf8(std::uint8_t ch);

// The code page 437 character of a Unicode code point, or -1 when it has
// none.
int FromUnicode(std::uint32_t codePoint);

}  // namespace cp437
