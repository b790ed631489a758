// SPDX-License-Identifier: MIT
// screen_presenter.h: the screen model -> terminal bytes.
//
// Keeps what the terminal shows and sends only the cells that differ from
// the model: cursor moves, SGR colours (16 colours, or 24-bit RGB taken from
// the modelled DAC, in which case a change of the palette redraws the whole
// screen, or none at all), UTF-8 glyphs, then the cursor's place and shape.
// Each Present() hands its bytes to the sink in one piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crt {

// How colours reach the terminal: the 16 SGR colours, 24-bit colour from
// the modelled DAC, or none (NO_COLOR): then a bright foreground is bold,
// dark grey is faint, a background other than black is reverse video and
// blink stays blink, so what stood out in colour still stands out.
enum class ColourMode { Basic, TrueColour, Monochrome };

class ScreenPresenter {
 public:
  using Sink = void (*)(const char* bytes, std::size_t count);
  // alternateScreen false: the terminal has none, so the screen is drawn on
  // the main screen and cleared again at End().
  ScreenPresenter(Sink sink, ColourMode colours, bool alternateScreen = true)
      : sink_(sink), colours_(colours), alternateScreen_(alternateScreen) {}

  // Take over the terminal: alternate screen, no line wrap, cleared.
  void Begin();
  // Send the differences between what is shown and the 4000-byte video
  // image, then the cursor (1-based screen cell) and its BIOS shape.
  void Present(const std::uint8_t* video, int cursorCol, int cursorRow, std::uint16_t shape);
  // Sound the bell with the next Present().
  void Bell() { bell_ = true; }
  // Give the terminal back: colours, wrap, cursor and its shape, main screen.
  void End();
  // After End(): rows 1..lastRow of the video image as lines of the main
  // screen, each cell in its colours (as the colour mode shows them), blanks
  // on the terminal's own background cut at a row's end, colours reset
  // before each line break.
  void Reprint(const std::uint8_t* video, int lastRow);

 private:
  static constexpr std::size_t Capacity = 256 * 1024;  // above a full 24-bit redraw

  void Append(const char* s, std::size_t n);
  void Append(const char* s);
  void AppendNumber(unsigned n);
  void MoveTo(int col, int row);
  void SetAttr(std::uint8_t attr);
  void SendOut();

  Sink sink_;
  ColourMode colours_;
  bool alternateScreen_;
  std::uint8_t shown_[4000] = {};
  bool valid_ = false;       // shown_ is what the terminal shows
  int attr_ = -1;            // last attribute sent, -1 unknown
  int col_ = 0, row_ = 0;    // terminal cursor, 0 when unknown
  int shape_ = -1;           // last cursor look sent: 0 hidden, 1 underline, 2 block
  std::uint32_t dacSeen_ = 0;
  bool bell_ = false;
  char buf_[Capacity];
  std::size_t used_ = 0;
};

}  // namespace crt
