// SPDX-License-Identifier: MIT
// host_program.cpp: the host program search. The DOS view's own PATH
// search (";" lists of DOS paths) is the program search of the archiver
// runs; this one is for programs named by their Linux names only.
#include "platform/host_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace dos {

namespace {

bool IsRunnableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindHostProgram(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    return IsRunnableFile(path) ? path : std::string();
  }
  std::string list;
  if (const char* env = std::getenv("PATH")) list = env;
  list += ":/usr/bin:/bin";
  std::string_view rest = list;
  for (;;) {
    std::size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    std::string path = dir.empty() ? std::string(".") : std::string(dir);
    path += '/';
    path += name;
    if (IsRunnableFile(path)) return path;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace dos
