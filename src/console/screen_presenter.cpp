// SPDX-License-Identifier: MIT
// screen_presenter.cpp: the difference of two screens as escape sequences.
//
// Colours: the DOS attribute has the foreground in bits 0..3, the background
// in bits 4..6 and blink in bit 7; the order of the DOS colours (blue before
// red) differs from the order of the SGR colours, hence the table. Line wrap
// is off while the screen is shown, so writing the last cell of a row never
// moves or scrolls anything; after it the terminal's cursor is taken as
// unknown and the next cell is placed explicitly.
#include "console/screen_presenter.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/vga_dac.h"

namespace crt {
namespace {

constexpr unsigned SgrOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// 0 hidden, 1 underline, 2 block, from the BIOS start and end lines.
int LookOfShape(std::uint16_t shape) {
  int start = (shape >> 8) & 0xFF;
  int end = shape & 0xFF;
  if ((start & 0x20) || (start & 0x1F) > (end & 0x1F)) return 0;
  return (start & 0x1F) < 4 ? 2 : 1;
}

}  // namespace

void ScreenPresenter::Append(const char* s, std::size_t n) {
  if (used_ + n > Capacity) SendOut();
  std::memcpy(buf_ + used_, s, n);
  used_ += n;
}

void ScreenPresenter::Append(const char* s) { Append(s, std::strlen(s)); }

void ScreenPresenter::AppendNumber(unsigned n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n);
  char out[12];
  for (int i = 0; i < k; ++i) out[i] = digits[k - 1 - i];
  Append(out, static_cast<std::size_t>(k));
}

void ScreenPresenter::SendOut() {
  if (used_ > 0) sink_(buf_, used_);
  used_ = 0;
}

void ScreenPresenter::MoveTo(int col, int row) {
  if (col == col_ && row == row_) return;
  Append("\x1b[");
  AppendNumber(static_cast<unsigned>(row));
  Append(";");
  AppendNumber(static_cast<unsigned>(col));
  Append("H");
  col_ = col;
  row_ = row;
}

void ScreenPresenter::SetAttr(std::uint8_t attr) {
  if (attr == attr_) return;
  unsigned fg = attr & 15, bg = (attr >> 4) & 7;
  Append(attr & 0x80 ? "\x1b[0;5" : "\x1b[0");
  if (colours_ == ColourMode::Monochrome) {
    if (fg == 8) Append(";2");
    else if (fg > 8) Append(";1");
    if (bg != 0) Append(";7");
  } else if (colours_ == ColourMode::TrueColour) {
    for (int layer = 0; layer < 2; ++layer) {
      std::uint8_t rgb[3];
      vga::ReadDac(vga::DacIndexOfColour(static_cast<std::uint8_t>(layer ? bg : fg)), rgb[0], rgb[1], rgb[2]);
      Append(layer ? ";48;2" : ";38;2");
      for (std::uint8_t v : rgb) {
        Append(";");
        AppendNumber((v * 255u + 31u) / 63u);
      }
    }
  } else {
    Append(";");
    AppendNumber(fg < 8 ? 30 + SgrOfDos[fg] : 90 + SgrOfDos[fg - 8]);
    Append(";");
    AppendNumber(bg == 0 ? 49 : 40 + SgrOfDos[bg]);  // black: the terminal's own background
  }
  Append("m");
  attr_ = attr;
}

void ScreenPresenter::Begin() {
  if (alternateScreen_) Append("\x1b[?1049h");
  Append("\x1b[?7l\x1b[0m\x1b[2J");
  valid_ = false;
  attr_ = -1;
  col_ = row_ = 0;
  shape_ = -1;
  SendOut();
}

void ScreenPresenter::Present(const std::uint8_t* video, int cursorCol, int cursorRow,
                              std::uint16_t shape) {
  if (colours_ == ColourMode::TrueColour && vga::DacChanges() != dacSeen_) {
    dacSeen_ = vga::DacChanges();
    valid_ = false;
    attr_ = -1;
  }
  int look = LookOfShape(shape);
  bool cursorOn = shape_ != 0 && shape_ != -1;
  bool drew = false;
  for (int i = 0; i < 2000; ++i) {
    std::uint8_t ch = video[2 * i], attr = video[2 * i + 1];
    if (valid_ && shown_[2 * i] == ch && shown_[2 * i + 1] == attr) continue;
    if (!drew && cursorOn) Append("\x1b[?25l");  // no cursor flying over the cells
    drew = true;
    int row = i / 80 + 1, col = i % 80 + 1;
    MoveTo(col, row);
    SetAttr(attr);
    std::string_view glyph = cp437::ToUtf8(ch);
    Append(glyph.data(), glyph.size());
    shown_[2 * i] = ch;
    shown_[2 * i + 1] = attr;
    col_ = col == 80 ? 0 : col + 1;
    if (col == 80) row_ = 0;
  }
  valid_ = true;
  if (bell_) {
    Append("\a");
    bell_ = false;
  }
  if (look != 0) {
    if (cursorCol < 1) cursorCol = 1;
    if (cursorCol > 80) cursorCol = 80;
    if (cursorRow < 1) cursorRow = 1;
    if (cursorRow > 25) cursorRow = 25;
    MoveTo(cursorCol, cursorRow);
  }
  if (look != shape_ || (drew && cursorOn)) {
    if (look == 0) Append("\x1b[?25l");
    else Append(look == 2 ? "\x1b[1 q\x1b[?25h" : "\x1b[3 q\x1b[?25h");
    shape_ = look;
  }
  SendOut();
}

void ScreenPresenter::End() {
  Append("\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h");
  // Without an alternate screen the main screen is cleared, so that what is
  // written after the end starts on an empty screen as it would otherwise.
  Append(alternateScreen_ ? "\x1b[?1049l" : "\x1b[H\x1b[2J");
  SendOut();
  valid_ = false;
  attr_ = -1;
  shape_ = -1;
}

void ScreenPresenter::Reprint(const std::uint8_t* video, int lastRow) {
  if (lastRow > 25) lastRow = 25;
  for (int row = 0; row < lastRow; ++row) {
    const std::uint8_t* cells = video + row * 160;
    // A blank on black shows as nothing; one on a colour is part of a bar.
    int end = 80;
    while (end > 0) {
      std::uint8_t ch = cells[2 * (end - 1)], attr = cells[2 * (end - 1) + 1];
      if ((ch != ' ' && ch != 0) || (attr & 0x70) != 0) break;
      --end;
    }
    for (int col = 0; col < end; ++col) {
      SetAttr(cells[2 * col + 1]);
      std::string_view glyph = cp437::ToUtf8(cells[2 * col]);
      Append(glyph.data(), glyph.size());
    }
    if (attr_ != -1) Append("\x1b[0m");
    attr_ = -1;
    Append("\n");
  }
  SendOut();
}

}  // namespace crt
