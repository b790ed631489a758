// SPDX-License-Identifier: MIT
// file_lock.cpp: run locks with flock(2). The descriptor is kept open on
// purpose for the rest of the process; the kernel drops the lock when the
// process ends, however it ends, so a killed run never leaves a stale lock.
// The file is never opened through a symlink: a planted link (dangling or
// not) would otherwise make the run create or lock a file of its choosing.
//
// Whether a lock is held is asked with a shared lock that is given back at
// once: it fails while a run holds its exclusive one. A run that meets
// such a question asks again a few times, 20 ms apart, so a check never
// makes a run starting in that instant refuse. The holder's process id
// comes from /proc/locks, which lists each flock with its inode.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace dos {
namespace {

constexpr int LockTries = 5;
constexpr useconds_t LockRetryUs = 20000;  // 20 ms: 80 ms in all before a refusal

}  // namespace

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
  // A check's question holds a shared lock for a moment only: asked again
  // a few times before another run is taken to hold it.
  int tries = 0;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK && ++tries < LockTries) {
      ::usleep(LockRetryUs);
      continue;
    }
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? LockViolation : AccessDenied;
  }
  return Ok;
}

namespace {

// The process that holds an exclusive flock on the inode, from lines such
// as "3: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"; -1 when none is
// listed (another pid namespace, no /proc).
long FlockHolderOf(ino_t inode) {
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream in(line);
    std::string number, kind, mode, access, device;
    long pid = 0;
    if (!(in >> number >> kind) || kind == "->") continue;  // a waiter, not a holder
    if (!(in >> mode >> access >> pid >> device) || kind != "FLOCK" || access != "WRITE") continue;
    const std::size_t colon = device.rfind(':');
    if (colon != std::string::npos && device.substr(colon + 1) == std::to_string(inode)) return pid;
  }
  return -1;
}

}  // namespace

int RunLockHolder(std::string_view path, long& holder) {
  holder = 0;
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? FileNotFound : errno == ENOTDIR ? PathNotFound : AccessDenied;
  int result = Ok;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else if (errno == EWOULDBLOCK) {
    struct stat st;
    holder = ::fstat(fd, &st) == 0 ? FlockHolderOf(st.st_ino) : -1;
  } else {
    result = AccessDenied;
  }
  ::close(fd);
  return result;
}

}  // namespace dos
