// SPDX-License-Identifier: MIT
// run_screen.h: the backup run screen.
#pragma once

#include <cstdint>
#include <string_view>

enum class SlotState : std::uint8_t { Busy = 1, Done = 2, Skipped = 3, Failed = 4, Empty = 5, Reused = 6 };

// Read the date, set BaseName, draw the progress box and its labels
// (headless with --verbose: the "Archiving" line).
void PrepareRunScreen();
// Draw slot 1..11's mark; leaves the whole screen as window, colour 11.
// Failed (an archiver run that did not succeed) shows a red "x"; Empty (a
// directory with no matching file) a small circle; Reused (an unchanged
// area whose last copy is packed again) "=". Headless, with
// --verbose, every mark is one line naming the slot and its state.
void MarkArea(std::uint8_t slot, SlotState state);
