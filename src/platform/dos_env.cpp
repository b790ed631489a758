// SPDX-License-Identifier: MIT
// dos_env.cpp: the environment and the program's own path.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace dos {

bool GetEnv(std::string_view name, LString<255>& value) {
  value.Clear();
  if (name.empty() || name.find_first_of("=") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  std::string n(name);
  const char* v = std::getenv(n.c_str());
  if (!v) return false;
  value.Assign(v);
  return true;
}

bool GetEnv(std::string_view name, std::string& value) {
  value.clear();
  if (name.empty() || name.find_first_of("=") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return false;
  value = v;
  return true;
}

int ProgramPath(LString<255>& path) {
  path.Clear();
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return FileNotFound;
  // A program outside every mapped drive has no DOS path, as under DOS
  // before 3.0 there was none.
  return FromHostPath(std::string_view(buf, static_cast<std::size_t>(n)), path) ? Ok : FileNotFound;
}

}  // namespace dos
