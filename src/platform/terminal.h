// SPDX-License-Identifier: MIT
// terminal.h: the host terminal under the console layer.
//
// The only code that knows termios and ioctl. It says whether standard
// output is a terminal the screen can be shown on, switches the keyboard to
// raw mode and back, writes whole buffers and reads key bytes with a
// timeout that also ends when a break arrives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace term {

// True when standard output is a terminal of at least cols x rows and TERM
// is set and not "dumb".
bool CanShowScreen(int cols, int rows);
// The size of the terminal on standard output; false when standard output
// is no terminal or its size cannot be read.
bool TerminalSize(int& cols, int& rows);
// True when COLORTERM announces 24-bit colour ("truecolor" or "24bit").
bool HasTrueColor();
// True when NO_COLOR is set and not empty: the user asks for no colour.
bool NoColorAsked();
// False for the terminals known by TERM to have no alternate screen
// (vt100, vt102, vt220, ansi, linux and their variants such as vt100-am).
bool HasAlternateScreen();

// Raw keyboard (no echo, no line editing, Ctrl-C still a signal, Ctrl-Z and
// Ctrl-\ off) on the terminal's input. False when it cannot be set.
bool EnterRawMode();
// Put the modes found by EnterRawMode back. Safe to call more than once.
void RestoreMode();

// Write all of the bytes to standard output, retrying short writes.
void WriteOut(const char* bytes, std::size_t count);

// Read up to max key bytes. Waits up to timeoutMs (negative: no limit) for
// the first; returns the count read, 0 on timeout or when a break arrived
// (the caller checks for it), -1 at the end of input.
int ReadKeyBytes(char* buf, int max, int timeoutMs);

// Milliseconds of a monotonic clock.
std::uint64_t NowMs();
// Wait ms milliseconds, cut short when a break arrives.
void SleepMs(unsigned ms);

}  // namespace term
