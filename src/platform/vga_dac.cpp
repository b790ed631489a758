// SPDX-License-Identifier: MIT
// vga_dac.cpp: the modelled DAC.
//
// The standard palette is the EGA-compatible one the VGA BIOS loads for the
// text modes: entry i has bit 2 / bit 5 for red at two-thirds / one-third,
// bits 1 / 4 for green and bits 0 / 3 for blue.
#include "platform/vga_dac.h"

namespace vga {
namespace {

struct Entry { std::uint8_t R, G, B; };

constexpr std::uint8_t Level(int i, int high, int low) {
  return static_cast<std::uint8_t>(((i >> high) & 1) * 42 + ((i >> low) & 1) * 21);
}

struct Palette { Entry E[DacEntries]; };

constexpr Palette Standard() {
  Palette p{};
  for (int i = 0; i < DacEntries; ++i) p.E[i] = {Level(i, 2, 5), Level(i, 1, 4), Level(i, 0, 3)};
  return p;
}

Palette Dac = Standard();
std::uint32_t DacChangeCount = 0;

}  // namespace

void ReadDac(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  if (index >= DacEntries) {
    red = green = blue = 0;
    return;
  }
  const Entry& e = Dac.E[index];
  red = e.R;
  green = e.G;
  blue = e.B;
}

void WriteDac(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  if (index >= DacEntries) return;
  Entry n{static_cast<std::uint8_t>(red & 0x3F), static_cast<std::uint8_t>(green & 0x3F),
          static_cast<std::uint8_t>(blue & 0x3F)};
  Entry& e = Dac.E[index];
  if (e.R == n.R && e.G == n.G && e.B == n.B) return;
  e = n;
  ++DacChangeCount;
}

std::uint32_t DacChanges() { return DacChangeCount; }

void ResetDac() {
  Dac = Standard();
  ++DacChangeCount;
}

std::uint8_t DacIndexOfColour(std::uint8_t colour) {
  static constexpr std::uint8_t Index[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return Index[colour & 15];
}

}  // namespace vga
