// SPDX-License-Identifier: MIT
// read_access.cpp: faccessat(2) relative to one open directory, with the
// effective ids (AT_EACCESS), which are what an open by the archiver uses.
#include "platform/read_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {

ReadAccess::ReadAccess(std::string_view dir) {
  std::string host;
  if ((error_ = ToHostPath(dir.empty() ? std::string_view(".") : dir, host)) != Ok) return;
  fd_ = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) error_ = view::FromErrno(errno, PathNotFound);
}

ReadAccess::~ReadAccess() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReadAccess::MayRead(std::string_view name) const {
  if (fd_ < 0) return false;
  return ::faccessat(fd_, std::string(name).c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace dos
