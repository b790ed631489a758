// SPDX-License-Identifier: MIT
// field_editor.h: the line field editor, editing one line of text in place
// on the text screen. It knows nothing of the configuration: it returns the
// edited text and the key that ended the edit, and the caller decides.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/lstring.h"

// A set of the 256 character codes: the characters that may be typed.
using CharSet = std::bitset<256>;

// The codes from `first` to `last`, both included.
CharSet CharRange(std::uint8_t first, std::uint8_t last);

// Write the characters of text into screen memory from (column, row) on,
// character bytes only: attributes and the cursor stay. Cells run on into
// the next row as screen memory does; nothing lands past its last cell.
void PutText(int column, int row, std::string_view text);

// The first character of text, count times and at least once; an empty text
// gives an empty result.
LString<255> RepeatChar(std::string_view text, int count);

// Edit a field of `width` cells at (column, row), 1-based screen positions,
// in the current text colour; the console window must be the whole screen.
// text is cut to width; fill's first character marks empty cells (a blank
// when empty); a non-empty mask shows its first character for each typed
// one. start is the first cursor position (0-based, -1 for after the end).
// Only characters in `allowed` are typed; InsertMode chooses insert or
// overwrite (Ins flips a local copy). Returns the text as it stands when the
// edit ends, whatever the key, and leaves that key's code in ExitKey: 13
// Enter, 9 Tab, 27 Esc, or the scan code of Up 72, PgUp 73, Down 80, PgDn 81,
// F1..F10 59..68. A width outside 1..255 is held to it.
LString<255> EditField(std::uint8_t column, std::uint8_t row, std::string_view text,
                       std::string_view fill, std::string_view mask, std::int16_t width,
                       std::int16_t start, CharSet allowed, bool InsertMode, char& ExitKey);

// EditField for a text longer than its field: up to capacity characters
// (held to width..255) in width cells, the shown part following the cursor.
// Blank fill, no mask, the cursor after the end at first; every key acts as
// in EditField, with capacity in place of width.
LString<255> EditScrollingField(std::uint8_t column, std::uint8_t row, std::string_view text,
                                std::int16_t width, std::int16_t capacity, CharSet allowed, bool InsertMode,
                                char& ExitKey);
