// SPDX-License-Identifier: MIT
// screen_cells.h: reading the modelled colour text memory in tests. Cell
// (col, row) is at offset (row - 1) * 160 + (col - 1) * 2: the character,
// then its attribute.
#pragma once

#include <cstdint>
#include <string>

#include "console/crt.h"

namespace screen_cells {

inline std::uint8_t Ch(int col, int row) { return crt::VideoMemory()[(row - 1) * 160 + (col - 1) * 2]; }
inline std::uint8_t At(int col, int row) { return crt::VideoMemory()[(row - 1) * 160 + (col - 1) * 2 + 1]; }

// The characters of cells col .. col + n - 1 on row, as code page 437 bytes.
inline std::string Cells(int col, int row, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(Ch(col + i, row));
  return s;
}

// A whole row without its trailing blanks.
inline std::string RowText(int row) {
  std::string s = Cells(1, row, crt::ScreenCols);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace screen_cells
