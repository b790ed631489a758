// SPDX-License-Identifier: MIT
// crt.cpp: the text console: screen model, window writer, keys and waits.
//
// The screen is the 4000-byte image of colour text memory; everything is
// drawn there first. On a terminal the presenter sends what changed: at the
// latest 30 ms after the first change, and always before a key is read,
// before a wait, before a child starts (the caller flushes), when a child's
// output pauses (the caller flushes from the wait's idle call) and at the
// end. So a child's megabytes of output scroll through the model at memory
// speed and reach the terminal a few dozen times a second. Without a
// terminal the headless echo writes plain lines instead; the lines of a
// captured child are gathered and written in blocks, at the same moments.
//
// At the end of input (headless, nothing fed, standard input exhausted)
// ReadKey answers Esc, the key every screen of the program takes as "leave",
// rather than waiting for ever.
#include "console/crt.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "console/headless_output.h"
#include "console/key_decoder.h"
#include "console/run_output.h"
#include "console/screen_presenter.h"
#include "platform/cp437.h"
#include "platform/process_exit.h"
#include "platform/terminal.h"

namespace crt {
namespace {

constexpr unsigned FlushAfterMs = 30;
constexpr int EscWaitMs = 50;  // how long an Esc waits for the rest of a sequence
constexpr std::uint8_t InitialAttr = 0x07;
constexpr std::uint16_t InitialShape = 0x0607;

void WriteStdout(const char* bytes, std::size_t count) { term::WriteOut(bytes, count); }

// Headless lines of a captured child, gathered so that a run of thousands
// of lines costs a few writes, not one each.
struct EchoBlock {
  char Bytes[16 * 1024];
  std::size_t Used = 0;
  void Send() {
    if (Used > 0) WriteStdout(Bytes, Used);
    Used = 0;
  }
};
EchoBlock g_block;
bool g_gather = false;  // while a child's output is captured headless
// The program's own headless lines not yet written: held until the next
// flush, so that the message of a refusal that ends the process can still
// go to standard error (EndInFailure).
std::string g_own;

void SendOwn() {
  if (!g_own.empty()) WriteStdout(g_own.data(), g_own.size());
  g_own.clear();
}

void EchoOut(void*, const char* bytes, std::size_t count) {
  if (!g_gather) {
    // The program's own lines (a banner, a notice) show once a run; a
    // child's lines stay as it wrote them.
    if (count > 0 && !FirstTimeLine(std::string_view(bytes, count - 1))) return;
    g_block.Send();
    g_own.append(bytes, count);
    return;
  }
  SendOwn();
  if (count > sizeof g_block.Bytes) {
    g_block.Send();
    WriteStdout(bytes, count);
    return;
  }
  if (g_block.Used + count > sizeof g_block.Bytes) g_block.Send();
  std::memcpy(g_block.Bytes + g_block.Used, bytes, count);
  g_block.Used += count;
}

struct Console {
  std::uint8_t Video[ScreenCols * ScreenRows * 2];
  int Left = 1, Top = 1, Right = ScreenCols, Bottom = ScreenRows;
  int X = 1, Y = 1;  // cursor, screen coordinates
  std::uint8_t Attr = InitialAttr;
  std::uint16_t Shape = InitialShape;
  bool Started = false, Terminal = false, Ended = false;
  bool Dirty = false;
  bool Capture = false;
  std::uint64_t DirtySince = 0;
  KeyDecoder Keys;
  char Fed[512];
  int FedHead = 0, FedTail = 0;
};

Console Con;
HeadlessEcho Echo(&EchoOut);
ScreenPresenter* g_presenter = nullptr;

void ClearVideo() {
  for (int i = 0; i < ScreenCols * ScreenRows; ++i) {
    Con.Video[2 * i] = ' ';
    Con.Video[2 * i + 1] = InitialAttr;
  }
}

struct InitVideo {
  InitVideo() { ClearVideo(); }
} g_initVideo;

std::uint8_t* Cell(int col, int row) { return Con.Video + (row - 1) * 160 + (col - 1) * 2; }

void Changed() {
  if (!Con.Terminal) return;
  if (!Con.Dirty) {
    Con.Dirty = true;
    Con.DirtySince = term::NowMs();
  } else if (term::NowMs() - Con.DirtySince >= FlushAfterMs) {
    Flush();
  }
}

void FillRow(int row, int left, int right) {
  for (int c = left; c <= right; ++c) {
    std::uint8_t* p = Cell(c, row);
    p[0] = ' ';
    p[1] = Con.Attr;
  }
}

void ScrollUp() {
  std::size_t bytes = static_cast<std::size_t>(Con.Right - Con.Left + 1) * 2;
  for (int r = Con.Top; r < Con.Bottom; ++r) std::memcpy(Cell(Con.Left, r), Cell(Con.Left, r + 1), bytes);
  FillRow(Con.Bottom, Con.Left, Con.Right);
}

void LineFeed() {
  if (Con.Y < Con.Bottom) ++Con.Y;
  else ScrollUp();
}

void PutOne(std::uint8_t ch) {
  if (!Con.Terminal) Echo.Put(ch);
  switch (ch) {
    case 7:
      if (g_presenter) g_presenter->Bell();
      return;
    case 8:
      if (Con.X > Con.Left) --Con.X;
      return;
    case 13:
      Con.X = Con.Left;
      return;
    case 10:
      LineFeed();
      return;
    default: {
      std::uint8_t* p = Cell(Con.X, Con.Y);
      p[0] = ch;
      p[1] = Con.Attr;
      if (++Con.X > Con.Right) {
        Con.X = Con.Left;
        LineFeed();
      }
    }
  }
}

bool TakeFed(std::uint8_t& b) {
  if (Con.FedHead == Con.FedTail) return false;
  b = static_cast<std::uint8_t>(Con.Fed[Con.FedHead]);
  Con.FedHead = (Con.FedHead + 1) % static_cast<int>(sizeof Con.Fed);
  return true;
}

// Move fed bytes into the decoder; once they are all in, a lone Esc at
// their end is a key (scripted input has no pause to wait for).
bool DrainFed() {
  bool any = false;
  std::uint8_t b;
  while (TakeFed(b)) {
    Con.Keys.Feed(b);
    any = true;
  }
  if (any && Con.Keys.Pending()) Con.Keys.Timeout();
  return any;
}

void ShutdownAtExit() { Shutdown(); }

}  // namespace

void Startup() {
  if (Con.Started) return;
  Con.Started = true;
  ClearVideo();
  Con.Left = Con.Top = 1;
  Con.Right = ScreenCols;
  Con.Bottom = ScreenRows;
  Con.X = Con.Y = 1;
  Con.Attr = InitialAttr;
  Con.Shape = InitialShape;
  if (term::CanShowScreen(ScreenCols, ScreenRows)) {
    const ColourMode colours = term::NoColorAsked()   ? ColourMode::Monochrome
                               : term::HasTrueColor() ? ColourMode::TrueColour
                                                      : ColourMode::Basic;
    static ScreenPresenter presenter(&WriteStdout, colours, term::HasAlternateScreen());
    g_presenter = &presenter;
    Con.Terminal = true;
    term::EnterRawMode();
    presenter.Begin();
    Flush();
  }
  // A last guard for an end that bypasses the exit chain.
  std::atexit(&ShutdownAtExit);
}

void Shutdown() {
  if (!Con.Started || Con.Ended) return;
  Con.Ended = true;
  if (!Con.Terminal) {
    Echo.Finish();
    SendOwn();
    g_block.Send();
    return;
  }
  g_presenter->Present(Con.Video, Con.X, Con.Y, Con.Shape);
  g_presenter->End();
  term::RestoreMode();
  Con.Terminal = false;
  // The DOS program left its last screen standing; the main screen gets
  // its rows, in their colours, down to the last one that holds anything
  // or, when the cursor stands below it, to the cursor's line (so the
  // empty line that closes a message stays).
  int last = Con.X > Con.Left ? Con.Y : Con.Y - 1;
  for (int r = last + 1; r <= ScreenRows; ++r)
    for (int c = 1; c <= ScreenCols; ++c)
      if (Cell(c, r)[0] != ' ' && Cell(c, r)[0] != 0) last = r;
  g_presenter->Reprint(Con.Video, last);
  WriteKeptRunLines();
}

bool OnTerminal() { return Con.Terminal; }

void Window(int left, int top, int right, int bottom) {
  dos::CheckBreak();
  if (left < 1 || top < 1 || right > ScreenCols || bottom > ScreenRows || left > right || top > bottom)
    return;
  Con.Left = left;
  Con.Top = top;
  Con.Right = right;
  Con.Bottom = bottom;
  Con.X = left;
  Con.Y = top;
}

int WindowLeft() { return Con.Left; }
int WindowRight() { return Con.Right; }
int WindowBottom() { return Con.Bottom; }

void GotoXY(int col, int row) {
  dos::CheckBreak();
  int x = Con.Left + col - 1, y = Con.Top + row - 1;
  if (col < 1 || row < 1 || x > Con.Right || y > Con.Bottom) return;
  Con.X = x;
  Con.Y = y;
  if (!Con.Terminal) Echo.CursorMoved();
}

int WhereX() { return Con.X - Con.Left + 1; }
int WhereY() { return Con.Y - Con.Top + 1; }

void TextColor(std::uint8_t color) {
  dos::CheckBreak();
  Con.Attr = static_cast<std::uint8_t>((Con.Attr & 0x70) | (color & 0x8F));
}

std::uint8_t TextAttr() { return Con.Attr; }
void SetTextAttr(std::uint8_t attr) { Con.Attr = attr; }

void Write(std::string_view text) {
  dos::CheckBreak();
  std::size_t i = 0;
  while (i < text.size()) {
    // A run of characters that only fill cells goes in up to the window's
    // edge in one step; the four controls take the way through PutOne.
    std::uint8_t* p = Cell(Con.X, Con.Y);
    std::size_t room = static_cast<std::size_t>(Con.Right - Con.X + 1), k = 0;
    for (; k < room && i + k < text.size(); ++k) {
      std::uint8_t ch = static_cast<std::uint8_t>(text[i + k]);
      if (ch == 7 || ch == 8 || ch == 10 || ch == 13) break;
      if (!Con.Terminal) Echo.Put(ch);
      p[2 * k] = ch;
      p[2 * k + 1] = Con.Attr;
    }
    i += k;
    Con.X += static_cast<int>(k);
    if (Con.X > Con.Right) {
      Con.X = Con.Left;
      LineFeed();
    } else if (k == 0) {
      PutOne(static_cast<std::uint8_t>(text[i++]));
    }
  }
  Changed();
}

void Write(char ch) { Write(std::string_view(&ch, 1)); }

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void WriteNumber(long value) {
  char digits[24];
  int n = 0;
  unsigned long v = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  char out[24];
  int k = 0;
  if (value < 0) out[k++] = '-';
  while (n) out[k++] = digits[--n];
  Write(std::string_view(out, static_cast<std::size_t>(k)));
}

void ClrScr() {
  dos::CheckBreak();
  for (int r = Con.Top; r <= Con.Bottom; ++r) FillRow(r, Con.Left, Con.Right);
  Con.X = Con.Left;
  Con.Y = Con.Top;
  if (!Con.Terminal) Echo.Cleared();
  Changed();
}

char ReadKey() {
  dos::CheckBreak();
  Flush();
  char key;
  while (!Con.Keys.Next(key)) {
    if (DrainFed()) continue;
    char buf[64];
    int n = term::ReadKeyBytes(buf, sizeof buf, Con.Keys.Pending() ? EscWaitMs : -1);
    dos::CheckBreak();
    if (n > 0) {
      for (int i = 0; i < n; ++i) Con.Keys.Feed(static_cast<std::uint8_t>(buf[i]));
    } else {
      Con.Keys.Timeout();
      if (n < 0 && !Con.Keys.HasKey()) return 27;
    }
  }
  return key;
}

void Delay(unsigned ms) {
  dos::CheckBreak();
  Flush();
  term::SleepMs(ms);
  dos::CheckBreak();
}

std::uint8_t* VideoMemory() { return Con.Video; }

void PutChar(int col, int row, std::uint8_t ch) {
  dos::CheckBreak();
  if (col < 1 || row < 1 || col > ScreenCols || row > ScreenRows) return;
  Cell(col, row)[0] = ch;
  Changed();
}

void PutCell(int col, int row, std::uint8_t ch, std::uint8_t attr) {
  dos::CheckBreak();
  if (col < 1 || row < 1 || col > ScreenCols || row > ScreenRows) return;
  Cell(col, row)[0] = ch;
  Cell(col, row)[1] = attr;
  Changed();
}

void SetCursorShape(std::uint16_t shape) {
  Con.Shape = shape;
  Changed();
}

std::uint16_t CursorShape() { return Con.Shape; }

void Flush() {
  if (!Con.Terminal) {
    SendOwn();
    g_block.Send();
    return;
  }
  g_presenter->Present(Con.Video, Con.X, Con.Y, Con.Shape);
  Con.Dirty = false;
}

void EndInFailure() {
  // Also before Startup: the plain-line commands (--restore, --offsite)
  // read the configuration first, and its notice must not be lost.
  if (Con.Terminal) return;
  Echo.Finish();
  g_block.Send();
  const std::string held = std::move(g_own);
  g_own.clear();
  std::string_view own = held;
  while (!own.empty()) {
    std::size_t end = own.find('\n');
    WriteReportLine(LineKind::Failure, own.substr(0, end));
    own.remove_prefix(end == std::string_view::npos ? own.size() : end + 1);
  }
}

void ShowLine(std::string_view utf8) {
  dos::CheckBreak();
  if (!Con.Terminal) Echo.Line(utf8);
}

void SetCapture(bool on) {
  Con.Capture = on;
  if (Con.Terminal) return;
  Echo.Capture(on);
  SendOwn();
  g_block.Send();
  g_gather = on;
}

void FeedKeys(std::string_view bytes) {
  for (char c : bytes) {
    int next = (Con.FedTail + 1) % static_cast<int>(sizeof Con.Fed);
    if (next == Con.FedHead) return;
    Con.Fed[Con.FedTail] = c;
    Con.FedTail = next;
  }
}

}  // namespace crt
