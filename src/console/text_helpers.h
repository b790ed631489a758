// SPDX-License-Identifier: MIT
// text_helpers.h: the small text routines shared by every subsystem. None
// writes to the screen, reports an error or keeps state.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lstring.h"

// The country upper-case table for characters 80h..FFh (code page 437).
extern const std::uint8_t UpcaseTable[128];

// The whole text reads as a 32-bit integer: blanks, sign, decimal digits or
// "$" and hex digits, nothing after.
bool IsNumber(std::string_view text);
char UpcaseChar(char ch);
LString<255> UpcaseStr(std::string_view text);
