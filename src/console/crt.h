// SPDX-License-Identifier: MIT
// crt.h: the text console layer the whole program writes through.
//
// An exact model of the 80 x 25 colour text screen (video memory of 4000
// bytes, a character and an attribute per cell), a text window, a cursor and
// a text attribute, as the DOS console offered them. Coordinates are 1-based.
// On a terminal the model is shown with UTF-8 and escape sequences (only the
// cells that changed, batched); without one (standard output not a tty,
// TERM=dumb, or a terminal smaller than 80 x 25) the layer is headless and
// writes plain UTF-8 lines only:
//   - text written at the cursor as a teletype writes it (a message, the
//     banner) is echoed, one line per line break;
//   - text written after GotoXY (drawing of a screen) is not echoed until the
//     next line feed or ClrScr; ShowLine() gives a screen its headless line;
//   - while a capture is on, every line the child writes is echoed as its
//     own line.
// Every screen operation first checks for a pending break (process_exit.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace crt {

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;

// Start the layer: screen model cleared (attribute 07h), window the whole
// screen, terminal set up (raw keyboard, alternate screen) or headless.
void Startup();
// Put the terminal back as it was (modes, colours, cursor shape and
// visibility). Safe to call more than once and from any end of the process.
void Shutdown();
// True while a full-screen terminal shows the screen.
bool OnTerminal();

// Text window, in screen coordinates. The cursor goes to its top-left cell.
void Window(int left, int top, int right, int bottom);
int WindowLeft();
int WindowRight();
int WindowBottom();

// Cursor, relative to the window.
void GotoXY(int col, int row);
int WhereX();
int WhereY();

// Text colour: the low four bits set the foreground, 128 added blinks; the
// background bits stay.
void TextColor(std::uint8_t color);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// Write code page 437 text at the cursor in the text attribute, with bell
// (7), backspace (8, not past the window's left edge), carriage return (13),
// line feed (10, scrolling the window when on its bottom line) and wrapping
// at the window's right edge.
void Write(std::string_view text);
void Write(char ch);
void WriteLn(std::string_view text = {});
// A number in decimal, no leading zeros or blanks.
void WriteNumber(long value);

// Clear the window in the text attribute; cursor to its top-left cell.
void ClrScr();

// Wait for a key: ordinary characters as their code, extended keys as 0 and
// then the scan code on the next call. Enter is 13, Backspace 8, Esc 27.
char ReadKey();

// Wait, in milliseconds (flushes the screen first).
void Delay(unsigned ms);

// The modelled colour text memory: cell (col, row) is at offset
// (row - 1) * 160 + (col - 1) * 2, the character then its attribute.
// Writes land on the terminal at the next flush.
std::uint8_t* VideoMemory();
void PutChar(int col, int row, std::uint8_t ch);                 // character byte only
void PutCell(int col, int row, std::uint8_t ch, std::uint8_t attr);

// Hardware cursor shape, in the BIOS form (start line high, end line low;
// bit 5 of the start line hides it).
void SetCursorShape(std::uint16_t shape);
std::uint16_t CursorShape();

// Send what changed to the terminal now; headless, write out the captured
// child's lines gathered so far.
void Flush();

// Headless: the program's own lines not yet written (the message of a
// refusal that ends the process) go to standard error as failure lines.
// Called on the way to a non-zero exit; does nothing on a terminal.
void EndInFailure();

// Headless only: one plain line for a screen that has no teletype text
// (a progress mark, for instance). Does nothing on a terminal.
void ShowLine(std::string_view utf8);

// Capture of a child's console output: while on, Write() text is the
// child's (on a terminal it goes into the window; headless, line by line,
// gathered until the next Flush() or the end of the capture). The caller
// flushes when the child's output pauses.
void SetCapture(bool on);

// Tests and scripted input: queue raw key bytes (as a terminal sends them)
// ahead of the keyboard. Decoded as keyboard input is.
void FeedKeys(std::string_view bytes);

}  // namespace crt
