// SPDX-License-Identifier: MIT
// terminal.cpp: termios, window size and the waits of the console layer.
//
// Key input comes from standard input when it is a terminal, else from
// /dev/tty (so a run with its input redirected can still be driven by
// keys), else from standard input as it is. Every wait polls the break pipe
// beside what it waits for, so Ctrl-C ends a wait at once.
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/process_exit.h"

namespace term {
namespace {

int g_inFd = -1;
bool g_raw = false;
struct termios g_saved;

int InputFd() {
  if (g_inFd >= 0) return g_inFd;
  if (::isatty(0)) {
    g_inFd = 0;
  } else {
    int fd = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    g_inFd = fd >= 0 ? fd : 0;
  }
  return g_inFd;
}

}  // namespace

bool CanShowScreen(int cols, int rows) {
  if (!::isatty(1)) return false;
  const char* t = std::getenv("TERM");
  if (!t || !*t || std::strcmp(t, "dumb") == 0) return false;
  struct winsize ws {};
  if (::ioctl(1, TIOCGWINSZ, &ws) != 0) return false;
  return ws.ws_col >= cols && ws.ws_row >= rows;
}

bool TerminalSize(int& cols, int& rows) {
  struct winsize ws {};
  if (!::isatty(1) || ::ioctl(1, TIOCGWINSZ, &ws) != 0) return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool HasTrueColor() {
  const char* c = std::getenv("COLORTERM");
  return c && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0);
}

bool NoColorAsked() {
  const char* c = std::getenv("NO_COLOR");
  return c && *c;
}

bool HasAlternateScreen() {
  const char* t = std::getenv("TERM");
  if (!t) return true;
  const std::string_view name(t);
  for (std::string_view plain : {"vt100", "vt102", "vt220", "ansi", "linux"}) {
    if (name.substr(0, plain.size()) == plain &&
        (name.size() == plain.size() || name[plain.size()] == '-'))
      return false;
  }
  return true;
}

bool EnterRawMode() {
  if (g_raw) return true;
  int fd = InputFd();
  if (!::isatty(fd) || ::tcgetattr(fd, &g_saved) != 0) return false;
  struct termios raw = g_saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C stays SIGINT: the break of the DOS program
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // A suspended or core-dumped process would leave the screen raw.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  if (::tcsetattr(fd, TCSAFLUSH, &raw) != 0) return false;
  g_raw = true;
  return true;
}

void RestoreMode() {
  if (!g_raw) return;
  ::tcsetattr(InputFd(), TCSAFLUSH, &g_saved);
  g_raw = false;
}

void WriteOut(const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(1, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p {1, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;  // the terminal has gone: nothing left to show it on
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

int ReadKeyBytes(char* buf, int max, int timeoutMs) {
  struct pollfd p[2] = {{InputFd(), POLLIN, 0}, {dos::BreakWakeFd(), POLLIN, 0}};
  int nfds = p[1].fd >= 0 ? 2 : 1;
  std::uint64_t end = timeoutMs < 0 ? 0 : NowMs() + static_cast<unsigned>(timeoutMs);
  while (true) {
    if (dos::PendingBreak()) return 0;
    int wait = -1;
    if (timeoutMs >= 0) {
      std::uint64_t now = NowMs();
      wait = now >= end ? 0 : static_cast<int>(end - now);
    }
    int r = ::poll(p, nfds, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) return 0;
    if (nfds == 2 && (p[1].revents & POLLIN)) return 0;
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::read(p[0].fd, buf, static_cast<std::size_t>(max));
      if (n < 0 && errno == EINTR) continue;
      return n <= 0 ? -1 : static_cast<int>(n);
    }
  }
}

std::uint64_t NowMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

void SleepMs(unsigned ms) {
  if (ms == 0) return;
  std::uint64_t end = NowMs() + ms;
  struct pollfd p {dos::BreakWakeFd(), POLLIN, 0};
  while (!dos::PendingBreak()) {
    std::uint64_t now = NowMs();
    if (now >= end) return;
    int r = ::poll(&p, p.fd >= 0 ? 1 : 0, static_cast<int>(end - now));
    if (r > 0) return;
  }
}

}  // namespace term
