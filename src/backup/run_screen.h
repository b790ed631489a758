// run_screen.h: the backup run screen and the combined archive's name.
#pragma once

#include <cstdint>

enum SlotState : std::uint8_t { Busy = 1, Done = 2, Skipped = 3, Failed = 4 };

// Read the date, set BaseName, draw the progress box and its labels.
void PrepareRunScreen();
// Draw slot 1..11's mark; leaves the whole screen as window, colour 11.
void MarkArea(std::uint8_t slot, std::uint8_t state);
