// SPDX-License-Identifier: MIT
// program_locations.cpp: host-side program lookup for the child runner.
#include "platform/program_locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

namespace dos {

std::string HostProgramIn(std::string_view dir, std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  std::string candidate = dir.empty() ? std::string(".") : std::string(dir);
  if (candidate.back() != '/') candidate += '/';
  candidate += name;
  struct stat st;
  // stat follows links, so a link to a regular file counts; execute permission is not checked.
  if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
  return {};
}

std::vector<std::string> BundledBridgeDirs() {
  char buf[PATH_MAX];
  // readlink adds no terminating NUL, so only n tells where the path ends.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  const std::filesystem::path exe(std::string(buf, static_cast<std::size_t>(n)));
  const std::filesystem::path dir = exe.parent_path();
  // Worked out on the text alone, so neither directory need exist: /usr/bin/qmbackup gives
  // /usr/bin/archivers, then /usr/libexec/qmbackup.
  return {(dir / "archivers").string(), (dir / ".." / "libexec" / "qmbackup").lexically_normal().string()};
}

}  // namespace dos
