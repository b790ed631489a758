// SPDX-License-Identifier: MIT
// palette_fade_test.cpp: the level arithmetic and the two fades over the
// modelled DAC.
#include "console/palette_fade.h"

#include <gtest/gtest.h>

#include "platform/vga_dac.h"

namespace {

class PaletteFade : public ::testing::Test {
 protected:
  void SetUp() override {
    vga::ResetDac();
    // SavedPalette is a global that outlives a test. Zeroed, it lets the test of FadeIn without
    // FadeOut start from black whatever ran before.
    for (DacEntry& e : SavedPalette) e = {0, 0, 0};
  }
  // The DAC is shared as well, so a faded or altered palette would otherwise reach the next test.
  void TearDown() override { vga::ResetDac(); }
};

TEST_F(PaletteFade, StandardPaletteAtStart) {
  const struct { int index, r, g, b; } want[] = {
      {0, 0, 0, 0}, {1, 0, 0, 42}, {7, 42, 42, 42}, {20, 42, 21, 0}, {56, 21, 21, 21}, {63, 63, 63, 63},
  };
  for (const auto& w : want) {
    DacEntry e = ReadDac(static_cast<std::uint8_t>(w.index));
    EXPECT_EQ(e.Red, w.r) << w.index;
    EXPECT_EQ(e.Green, w.g) << w.index;
    EXPECT_EQ(e.Blue, w.b) << w.index;
  }
}

TEST_F(PaletteFade, LevelArithmeticTruncates) {
  SavedPalette[5] = {63, 1, 30};
  // Each component is value * level / 63 with the fraction cut off. At level 62, 30 gives 1860 /
  // 63 = 29 and 1 gives 0; at level 31, 30 gives 930 / 63 = 14.
  const struct { int level, r, g, b; } want[] = {
      {63, 63, 1, 30}, {62, 62, 0, 29}, {31, 31, 0, 14}, {1, 1, 0, 0}, {0, 0, 0, 0},
  };
  for (const auto& w : want) {
    SetPaletteLevel(static_cast<std::uint8_t>(w.level));
    DacEntry e = ReadDac(5);
    EXPECT_EQ(e.Red, w.r) << w.level;
    EXPECT_EQ(e.Green, w.g) << w.level;
    EXPECT_EQ(e.Blue, w.b) << w.level;
  }
}

TEST_F(PaletteFade, FadeOutSavesAndBlackensFadeInRestores) {
  WriteDac(9, 10, 20, 30);
  FadeOut(0);
  EXPECT_EQ(SavedPalette[9].Green, 20);
  // Entry 63 was not written by the test, so this shows that the save also took the standard
  // colours, up to the last modelled entry.
  EXPECT_EQ(SavedPalette[63].Red, 63);
  for (int i = 0; i < 64; ++i) {
    DacEntry e = ReadDac(static_cast<std::uint8_t>(i));
    // Components run from 0 to 63, so the sum is 0 only if all three are.
    EXPECT_EQ(e.Red + e.Green + e.Blue, 0) << i;
  }
  WriteDac(9, 1, 1, 1);  // changed by someone else in between: the saved one wins
  FadeIn(0);
  DacEntry e = ReadDac(9);
  EXPECT_EQ(e.Red, 10);
  EXPECT_EQ(e.Green, 20);
  EXPECT_EQ(e.Blue, 30);
  EXPECT_EQ(ReadDac(7).Red, 42);
}

TEST_F(PaletteFade, FadeInWithoutFadeOutStaysBlack) {
  FadeIn(0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(ReadDac(static_cast<std::uint8_t>(i)).Red, 0) << i;
}

TEST_F(PaletteFade, SixBitValuesAndOnlyTheModelledEntries) {
  // The top two bits are dropped, not clamped: 0xFF becomes 63, but 0x40 becomes 0.
  WriteDac(3, 0xFF, 0x40, 0x3F);
  DacEntry e = ReadDac(3);
  EXPECT_EQ(e.Red, 63);
  EXPECT_EQ(e.Green, 0);
  EXPECT_EQ(e.Blue, 63);
  // Index 200 lies outside the 64 modelled entries, so the write leaves no trace and the read
  // gives 0.
  WriteDac(200, 5, 5, 5);
  EXPECT_EQ(ReadDac(200).Red, 0);
}

}  // namespace
