// SPDX-License-Identifier: MIT
// std_streams.cpp: writes to standard output and error, and the journal test.
#include "platform/std_streams.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace dos {
namespace {

int FdOf(StdStream stream) { return stream == StdStream::Out ? 1 : 2; }

// systemd writes the device and inode of the stream it connected, in
// decimal, as "DEV:INO"; a stream redirected elsewhere no longer matches.
bool MatchesJournal(int fd) {
  const char* value = std::getenv("JOURNAL_STREAM");
  if (!value || !*value) return false;
  std::uintmax_t dev = 0, ino = 0;
  char rest = 0;
  if (std::sscanf(value, "%" SCNuMAX ":%" SCNuMAX "%c", &dev, &ino, &rest) != 2) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return static_cast<std::uintmax_t>(st.st_dev) == dev && static_cast<std::uintmax_t>(st.st_ino) == ino;
}

}  // namespace

void WriteStdStream(StdStream stream, const char* bytes, std::size_t count) {
  const int fd = FdOf(stream);
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p {fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;  // nobody reads any more, or nowhere to put it
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

bool StdStreamIsJournal(StdStream stream) {
  static const bool out = MatchesJournal(1), err = MatchesJournal(2);
  return stream == StdStream::Out ? out : err;
}

}  // namespace dos
