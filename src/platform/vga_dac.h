// SPDX-License-Identifier: MIT
// vga_dac.h: the modelled VGA colour registers (the DAC).
//
// 64 entries of 6-bit red, green and blue, holding the standard VGA text
// palette when the process starts. The presenter reads it to show colours
// in 24-bit RGB, so that a change of an entry (a fade) shows on the screen.
#pragma once

#include <cstdint>

namespace vga {

constexpr int DacEntries = 64;

// Entry index's red, green and blue (0..63 each). An index past the modelled
// entries reads as black.
void ReadDac(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
// Set entry index; each value keeps its low six bits, as the hardware does.
// An index past the modelled entries is ignored.
void WriteDac(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Counts every change of an entry, so that a reader can tell the palette
// changed since it last looked.
std::uint32_t DacChanges();
// Back to the standard text palette (start-up state; tests).
void ResetDac();

// The DAC entry that text colour 0..15 shows through (the attribute
// controller's palette of the colour text mode: brown is entry 20, the
// bright colours 56..63).
std::uint8_t DacIndexOfColour(std::uint8_t colour);

}  // namespace vga
