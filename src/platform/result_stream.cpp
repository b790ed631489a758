// SPDX-License-Identifier: MIT
// result_stream.cpp: the real standard output set aside for the result.
#include "platform/result_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace dos {
namespace {

int ResultFd = STDOUT_FILENO;

}  // namespace

void KeepStdoutForResult() {
  std::fflush(stdout);
  const int kept = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);  // not inherited by the children
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (kept < 0 || null < 0) {
    if (kept >= 0) ::close(kept);
    if (null >= 0) ::close(null);
    return;  // the text and the result then share standard output
  }
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
  ResultFd = kept;
}

void WriteResult(std::string_view text) {
  std::fflush(stdout);
  while (!text.empty()) {
    const ssize_t n = ::write(ResultFd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace dos
