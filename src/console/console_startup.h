// SPDX-License-Identifier: MIT
// console_startup.h: what the program does to the console before its main
// sequence and after it ends; the three cursor shapes.
#pragma once

#include <cstdint>

extern std::uint16_t SavedCursorShape;

// Window to the screen's size, cursor shape saved, ExitHook installed in the
// exit chain, country upper-case table set up. Runs once, before the main
// sequence.
void ConsoleStartup();

// Runs at every end of the process: hands on to the previous exit procedure
// and puts back the cursor shape (and the terminal) found at start-up.
void ExitHook();

void CursorNormal();   // 0607h: underline
void CursorHidden();   // 2020h: no cursor
void CursorBlock();    // 0007h: full block
