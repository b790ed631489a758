// SPDX-License-Identifier: MIT
// palette_fade.cpp: the fades of the colour palette.
//
// The DAC is the platform's model of the VGA colour registers; on a
// terminal with 24-bit colour the screen is shown through it, so a fade is
// seen. Elsewhere a fade only takes its time, and without a screen at all
// it neither shows nor waits.
#include "console/palette_fade.h"

#include "console/crt.h"
#include "platform/vga_dac.h"

DacEntry SavedPalette[64];

namespace {

void StepWait(std::uint16_t ms) {
  if (crt::OnTerminal()) crt::Delay(ms);
}

}  // namespace

DacEntry ReadDac(std::uint8_t index) {
  DacEntry e{};
  vga::ReadDac(index, e.Red, e.Green, e.Blue);
  return e;
}

void WriteDac(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  vga::WriteDac(index, red, green, blue);
}

void SetPaletteLevel(std::uint8_t level) {
  for (int i = 0; i < 64; ++i) {
    const DacEntry& s = SavedPalette[i];
    WriteDac(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(level * s.Red / 63),
             static_cast<std::uint8_t>(level * s.Green / 63), static_cast<std::uint8_t>(level * s.Blue / 63));
  }
}

void FadeOut(std::uint16_t stepDelayMs) {
  for (int i = 0; i < 64; ++i) SavedPalette[i] = ReadDac(static_cast<std::uint8_t>(i));
  for (int level = 63; level >= 0; --level) {
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    StepWait(stepDelayMs);
  }
}

void FadeIn(std::uint16_t stepDelayMs) {
  for (int level = 0; level <= 63; ++level) {
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    StepWait(stepDelayMs);
  }
}
