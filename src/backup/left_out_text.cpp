// SPDX-License-Identifier: MIT
// left_out_text.cpp: a file left out of an area, in words: its name as a
// line can show it, its cause, and the warning as it is found.
#include "backup/left_out_text.h"

#include <cstdio>

#include "console/run_output.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of s, 0 when
// it is none (a stray or cut byte, an overlong form).
std::size_t Utf8Length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90) ||
      (b0 == 0xED && b1 >= 0xA0))
    return 0;
  return n;
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  for (std::size_t i = 0; i < name.size();) {
    const auto ch = static_cast<unsigned char>(name[i]);
    std::size_t n = ch < 0x80 ? (ch < 0x20 || ch == 0x7F ? 0 : 1) : Utf8Length(name.substr(i));
    if (n == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      shown += hex;
      ++i;
    } else {
      shown.append(name.substr(i, n));
      i += n;
    }
  }
  return shown;
}

std::string OmitCauseText(const OmittedFile& file, std::string_view program) {
  switch (file.Cause) {
    case OmitCause::Unreadable: return "this user may not read it (permission denied)";
    case OmitCause::NameNotRestored: return file.Note;
    case OmitCause::TooLarge:
      return "it is 4 GB or larger, which " + (program.empty() ? std::string("the archiver") : std::string(program)) +
             "'s archives cannot hold";
  }
  return {};
}

void WarnOmitted(std::string_view label, const OmittedFile& file, std::string_view program) {
  RunLine(LineKind::Warning, std::string(label) + ": " + ShownName(file.Name) + " is left out: " +
                                 OmitCauseText(file, program));
}
