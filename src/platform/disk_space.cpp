// SPDX-License-Identifier: MIT
// disk_space.cpp: statvfs(3) on the path or the nearest directory above it.
// The blocks counted are those available to an unprivileged user
// (f_bavail), so the root reserve of an ext file system is not promised.
#include "platform/disk_space.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path_explain.h"

namespace dos {

int FreeSpace(std::string_view dosPath, std::uint64_t& bytes) {
  const PathReport report = ExplainDosPath(dosPath);
  if (report.State == PathState::NotMapped) return InvalidDrive;
  std::string host = report.Host;
  for (;;) {
    struct statvfs fs;
    if (!host.empty() && ::statvfs(host.c_str(), &fs) == 0) {
      bytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
      return Ok;
    }
    const std::size_t up = host.find_last_of('/');
    if (host.empty() || host == "/" || up == std::string::npos) return PathNotFound;
    host = up == 0 ? "/" : host.substr(0, up);
  }
}

}  // namespace dos
