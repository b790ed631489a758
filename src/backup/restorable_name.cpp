// SPDX-License-Identifier: MIT
// restorable_name.cpp: the names a restore writes, and those it cannot.
#include "backup/restorable_name.h"

// Both checks give null for an acceptable name or a fixed clause saying why not;
// UnrestorableFileName asks RefusedMemberName first and adds one rule of its own.
const char* RefusedMemberName(std::string_view name) {
  if (name.empty()) return "it has no name";
  for (char c : name) {
    const auto ch = static_cast<unsigned char>(c);
    if (ch < 0x20 || ch == 0x7F) return "its name holds a control character";
  }
  if (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) return "its name is absolute";
  std::size_t start = 0;
  // Compares whole parts, so "a..b" passes and "a/.." does not. After the last part start is size
  // + 1, which ends the loop.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "its name climbs out of the folder with \"..\"";
    start = end + 1;
  }
  return nullptr;
}

const char* UnrestorableFileName(std::string_view name) {
  if (const char* refused = RefusedMemberName(name)) return refused;
  if (name.find('\\') != std::string_view::npos)
    return "its name holds a \"\\\", which a restore takes as a folder separator";
  return nullptr;
}
