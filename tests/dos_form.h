// SPDX-License-Identifier: MIT
// dos_form.h: the DOS form of a host path in tests, under the default
// drive map (C: is the host root).
#pragma once

#include <filesystem>
#include <string>

inline std::string Dos(const std::filesystem::path& p) {
  std::string s = "C:" + p.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}
