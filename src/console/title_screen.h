// SPDX-License-Identifier: MIT
// title_screen.h: the fixed title image and the palette fades.
#pragma once

#include <cstdint>

// The 4000-byte image of the 80 x 25 title screen.
extern const std::uint8_t TitleScreen[4000];

// Clear the window, hide the cursor, copy the image to video memory, write
// the version in dark grey at column 43, row 3.
void ShowTitleScreen();
