// SPDX-License-Identifier: MIT
// durable_files.cpp: fsync of a file and of a directory, and the durable
// rename built on them (flush the file, rename, flush the directory).
#include "platform/durable_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {
namespace {

// fsync the host entry opened with flags; EINTR retried. A directory on a
// file system that keeps none of its entries in a cache says EINVAL.
int SyncHost(const std::string& host, int flags, int missing) {
  const int fd = ::open(host.c_str(), flags | O_RDONLY | O_CLOEXEC);
  if (fd < 0) return view::FromErrno(errno, missing);
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  const int err = errno;
  ::close(fd);
  if (rc == 0 || (err == EINVAL && (flags & O_DIRECTORY))) return Ok;
  return DiskWriteError;
}

}  // namespace

namespace view {
int FlushHostDir(const std::string& hostDir) { return SyncHost(hostDir, O_DIRECTORY, PathNotFound); }
}  // namespace view

int FlushFile(std::string_view path) {
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  return SyncHost(host, O_NOFOLLOW, FileNotFound);
}

int FlushDir(std::string_view path) {
  std::string host;
  if (int err = ToHostPath(path.empty() ? std::string_view(".") : path, host)) return err;
  return SyncHost(host, O_DIRECTORY, PathNotFound);
}

int DurableReplace(std::string_view from, std::string_view to) {
  if (int err = FlushFile(from)) return err;
  if (int err = ReplaceFile(from, to)) return err;
  std::string host;
  if (int err = ToHostPath(to, host)) return err;
  const std::size_t slash = host.rfind('/');
  return view::FlushHostDir(slash == 0 ? std::string("/") : host.substr(0, slash));
}

}  // namespace dos
