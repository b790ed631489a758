// archive_names.h: the forms of the names the backup steps build.
#pragma once

#include <string_view>

// The argument form of a name: the blank that closes an archiver's
// extension ("Main.Zip ") separates names only in the text form of a tail.
inline std::string_view ArgOf(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
