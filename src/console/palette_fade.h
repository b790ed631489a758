// SPDX-License-Identifier: MIT
// palette_fade.h: the modelled VGA DAC (64 entries of 6-bit red, green and
// blue) and the fades that darken it to black and bring it back.
#pragma once

#include <cstdint>

struct DacEntry { std::uint8_t Red, Green, Blue; };

extern DacEntry SavedPalette[64];

DacEntry ReadDac(std::uint8_t index);
void WriteDac(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Entries 0..63 := SavedPalette scaled by level / 63 (truncating).
void SetPaletteLevel(std::uint8_t level);
void FadeOut(std::uint16_t stepDelayMs);
void FadeIn(std::uint16_t stepDelayMs);
