// SPDX-License-Identifier: MIT
// on_terminal.c: a command run with its output on a pseudo-terminal of
// 80x25 whose every byte is read and dropped: what showing the lines costs
// the programs that write them (the kernel's terminal layer), without
// anything of qmbackup's. Read as a run reads a terminal: when output comes
// after a quiet spell the burst gathers for 2 ms and is taken whole; a
// reader that wakes for every write slows the writer much more.
//   cc -O2 -o on_terminal bench/on_terminal.c && ./on_terminal CMD [ARG...]
// The command gets its own session with the terminal as its controlling
// terminal, and /dev/null as input. Exits with the command's status.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: on_terminal COMMAND [ARG...]\n");
    return 2;
  }
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return perror("pty"), 1;
  const char* name = ptsname(master);
  // Held open until the child has execed, so that the terminal's end is
  // not seen before the child has opened it.
  int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct winsize ws = {25, 80, 0, 0};
  if (slave < 0 || ioctl(slave, TIOCSWINSZ, &ws) != 0) return perror(name), 1;
  int started[2];
  if (pipe2(started, O_CLOEXEC) != 0) return perror("pipe"), 1;
  pid_t pid = fork();
  if (pid < 0) return perror("fork"), 1;
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    setsid();
    int tty = open(name, O_RDWR);  // the first terminal a session opens is its own
    if (tty < 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  close(started[1]);
  char c;
  while (read(started[0], &c, 1) < 0 && errno == EINTR) {}
  close(slave);
  fcntl(master, F_SETFL, O_NONBLOCK);
  static char buf[64 * 1024];
  int streaming = 0;
  for (;;) {
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, -1) < 0 && errno != EINTR) break;
    if (!streaming && !(p.revents & (POLLHUP | POLLERR))) {
      struct timespec gather = {0, 2000000};
      nanosleep(&gather, NULL);
    }
    size_t got = 0;
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) got += (size_t)n;
    if (n < 0 && errno == EAGAIN) {
      streaming = got >= 4096;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EIO: every writer has closed the terminal
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
