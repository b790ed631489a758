// SPDX-License-Identifier: MIT
// host_program.cpp: the host program search. The DOS view's own PATH
// search (";" lists of DOS paths) is the program search of the archiver
// runs; this one is for programs named by their Linux names only.
#include "platform/host_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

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

std::string DirectProgram(const std::string& path) {
  char text[256];
  std::size_t size = 0;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    size = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
  }
  std::string_view script(text, size);
  for (std::string_view shebang : {"#! /bin/sh\n", "#!/bin/sh\n"})
    if (script.substr(0, shebang.size()) == shebang) script.remove_prefix(shebang.size());
  constexpr std::string_view Exec = "exec ", Args = " \"$@\"";
  if (size == sizeof text || script.size() == size || script.substr(0, Exec.size()) != Exec) return path;
  script.remove_prefix(Exec.size());
  if (!script.empty() && script.back() == '\n') script.remove_suffix(1);
  if (script.size() <= Args.size() || script.substr(script.size() - Args.size()) != Args) return path;
  const std::string target(script.substr(0, script.size() - Args.size()));
  // An absolute path of plain characters only: nothing the shell would
  // expand or split.
  if (target.empty() || target[0] != '/' ||
      target.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-") !=
          std::string::npos)
    return path;
  return IsRunnableFile(target) ? target : path;
}

}  // namespace dos
