// SPDX-License-Identifier: MIT
// key_codes.h: the codes crt::ReadKey gives for the keys the program
// reads, named once for the key decoder, the field editor and the forms.
//
// A plain key reads as its character; an extended key as 0 and then its
// DOS scan code. The forms compare one code per read, whether it came
// alone or after a 0, as the DOS program did.
#pragma once

#include <cstdint>

namespace key {

// Characters of plain keys.
inline constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, CtrlY = 25, Esc = 27, Space = 32;

// Scan codes of extended keys (after a 0).
inline constexpr std::uint8_t ShiftTab = 15, F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75,
                              Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83, F11 = 133,
                              F12 = 134;

}  // namespace key
