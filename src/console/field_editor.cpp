// SPDX-License-Identifier: MIT
// field_editor.cpp: EditField, the line field editor, and its two painting
// steps.
//
// The field's characters go straight into screen memory, and after a key
// only the cells from the one that changed to the field's end are painted
// again (all of them when the shown part scrolls). The console itself is
// used only for the cursor and for the blanks that give every cell of the
// field the current colour when the edit opens.
#include "console/field_editor.h"

#include <algorithm>
#include <cstring>

#include "console/console_startup.h"
#include "console/crt.h"
#include "console/key_codes.h"

namespace {

constexpr long ScreenBytes = long{crt::ScreenCols} * crt::ScreenRows * 2;

using namespace key;

// One field being edited: where it stands and how it shows its text. The
// text may hold up to Capacity characters; Width cells show the part from
// First on, which follows the cursor.
struct Field {
  int Column;
  int Row;
  int Width;
  int Capacity;
  std::string_view Fill;   // exactly one character
  std::string_view Mask;   // empty or one character
  LString<255> Text;
  int First = 0;

  int Length() const { return static_cast<int>(Text.Length()); }

  // Bring cursor position p into view (showing as much text as fits) and
  // put the cursor there.
  void Cursor(int p) {
    const int before = First;
    First = std::min(First, std::max(0, Length() + 1 - Width));
    if (p < First) First = p;
    if (p > First + Width - 1) First = p - Width + 1;
    if (First != before) Paint(First);
    crt::GotoXY(Column + p - First, Row);
  }

  // Paint the cells that show characters from 'from' on: the text (or the
  // mask character for each) and the fill after it.
  void Paint(int from) const {
    for (int i = std::max(from, First); i < First + Width; ++i) {
      const std::string_view cell = i < Length() ? (Mask.empty() ? Text.View().substr(i, 1) : Mask) : Fill;
      PutText(Column + i - First, Row, cell);
    }
  }

  void DeleteAt(int q) {
    int len = Length();
    std::memmove(Text.Chars + q, Text.Chars + q + 1, len - q - 1);
    Text.Len = static_cast<std::uint8_t>(len - 1);
    Paint(q);
  }

  void InsertAt(int q, char ch) {
    int len = Length();
    std::memmove(Text.Chars + q + 1, Text.Chars + q, len - q);
    Text.Chars[q] = ch;
    Text.Len = static_cast<std::uint8_t>(len + 1);
    Paint(q);
  }
};

}  // namespace

CharSet CharRange(std::uint8_t first, std::uint8_t last) {
  CharSet set;
  for (int c = first; c <= last; ++c) set.set(c);
  return set;
}

void PutText(int column, int row, std::string_view text) {
  std::uint8_t* video = crt::VideoMemory();
  long offset = (long{row} - 1) * 160 + (long{column} - 1) * 2;
  for (char ch : text) {
    if (offset >= 0 && offset < ScreenBytes) video[offset] = static_cast<std::uint8_t>(ch);
    offset += 2;
  }
}

LString<255> RepeatChar(std::string_view text, int count) {
  LString<255> out{};
  if (text.empty()) return out;
  int n = std::clamp(count, 1, 255);
  std::memset(out.Chars, text[0], n);
  out.Len = static_cast<std::uint8_t>(n);
  return out;
}

namespace {

LString<255> Edit(Field f, std::int16_t start, CharSet allowed, bool InsertMode, char& ExitKey) {
  if (f.Fill.empty()) f.Fill = " ";
  const int cap = f.Capacity;

  int p = start;
  if (p > f.Length() || p < 0) p = f.Length();
  if (p >= cap) p = cap - 1;
  f.First = std::max(0, p - f.Width + 1);

  crt::GotoXY(f.Column, f.Row);
  crt::Write(RepeatChar(" ", f.Width).View());
  f.Paint(f.First);
  f.Cursor(p);

  bool insert = InsertMode;
  for (;;) {
    if (insert) CursorNormal(); else CursorBlock();
    auto ch = static_cast<std::uint8_t>(crt::ReadKey());
    std::uint8_t scan = 0;
    if (ch == 0) scan = static_cast<std::uint8_t>(crt::ReadKey());
    const int len = f.Length();

    if (ch == Esc) {
      ExitKey = Esc;
      break;
    }

    // A typed character wins over the control keys of the same code.
    if (ch != 0 && allowed.test(ch)) {
      if (p == len && len < cap) {
        f.Text.Append(static_cast<char>(ch));
        f.Paint(p);
        ++p;
      } else if (len < cap) {
        if (insert) {
          f.InsertAt(p, static_cast<char>(ch));
        } else {
          f.Text.Chars[p] = static_cast<char>(ch);
          f.Paint(p);
        }
        ++p;
      } else if (!insert) {
        f.Text.Chars[p] = static_cast<char>(ch);
        f.Paint(p);
        ++p;
      }
      if (p > cap - 1) p = cap - 1;
      f.Cursor(p);
      continue;
    }

    switch (ch) {
      case CtrlY:
        f.Text.Clear();
        f.Paint(0);
        p = 0;
        f.Cursor(p);
        break;
      case Backspace:
        if (p > 0) {
          if (p == cap - 1 && p < len) {
            f.DeleteAt(p);  // full field, cursor on its last cell
          } else {
            --p;
            f.DeleteAt(p);
          }
          f.Cursor(p);
        }
        break;
      case Tab:
      case Enter:
        ExitKey = static_cast<char>(ch);
        return f.Text;
      default:
        break;
    }

    switch (scan) {
      case Left:
        if (p > 0) f.Cursor(--p);
        break;
      case Right:
        if (p < len && p + 1 < cap) f.Cursor(++p);
        break;
      case Ins:
        insert = !insert;
        break;
      case Del:
        if (p < len) {
          f.DeleteAt(p);
          f.Cursor(p);
        }
        break;
      case Home:
        p = 0;
        f.Cursor(p);
        break;
      case End:
        p = std::min(len, cap - 1);
        f.Cursor(p);
        break;
      case Up:
      case PgUp:
      case Down:
      case PgDn:
        ExitKey = static_cast<char>(scan);
        return f.Text;
      default:
        if (scan >= F1 && scan <= F10) {
          ExitKey = static_cast<char>(scan);
          return f.Text;
        }
        break;
    }
  }
  return f.Text;
}

}  // namespace

LString<255> EditField(std::uint8_t column, std::uint8_t row, std::string_view text,
                       std::string_view fill, std::string_view mask, std::int16_t width,
                       std::int16_t start, CharSet allowed, bool InsertMode, char& ExitKey) {
  const int w = std::clamp<int>(width, 1, 255);
  Field f{column, row, w, w, fill.substr(0, 1), mask.substr(0, 1), {}};
  f.Text.Assign(text.substr(0, w));
  return Edit(f, start, allowed, InsertMode, ExitKey);
}

LString<255> EditScrollingField(std::uint8_t column, std::uint8_t row, std::string_view text,
                                std::int16_t width, std::int16_t capacity, CharSet allowed, bool InsertMode,
                                char& ExitKey) {
  const int w = std::clamp<int>(width, 1, 255);
  const int cap = std::clamp<int>(capacity, w, 255);
  Field f{column, row, w, cap, " ", "", {}};
  f.Text.Assign(text.substr(0, cap));
  return Edit(f, -1, allowed, InsertMode, ExitKey);
}
