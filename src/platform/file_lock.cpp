// SPDX-License-Identifier: MIT
// file_lock.cpp: run locks with flock(2). The descriptor is kept open on
// purpose for the rest of the process; the kernel drops the lock when the
// process ends, however it ends, so a killed run never leaves a stale lock.
// The file is never opened through a symlink: a planted link (dangling or
// not) would otherwise make the run create or lock a file of its choosing.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace dos {

int LockFileForRun(std::string_view path) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | Flags, 0600);
  if (fd < 0 && errno != ELOOP) fd = ::open(host.c_str(), O_RDONLY | Flags);
  if (fd < 0) {
    if (errno == EACCES || errno == EROFS || errno == EPERM) return AccessDenied;
    if (errno == ENOENT || errno == ENOTDIR) return PathNotFound;
    return AccessDenied;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return errno == EWOULDBLOCK ? LockViolation : AccessDenied;
  }
  return Ok;
}

}  // namespace dos
