// SPDX-License-Identifier: MIT
// maint_test_dir.h: what the purge and log tests share beside the mapped
// temporary drive D: - file times set in local time, and running a piece
// of code as an ordinary user, so that a read-only file is read-only even
// when the tests run as root.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "../platform/dos_test_dir.h"

// Set a file's last-write time to a local date and time.
inline void SetLocalMtime(const std::string& host, int y, int mo, int d, int h, int mi, int s) {
  struct tm lt = {};
  lt.tm_year = y - 1900;
  lt.tm_mon = mo - 1;
  lt.tm_mday = d;
  lt.tm_hour = h;
  lt.tm_min = mi;
  lt.tm_sec = s;
  lt.tm_isdst = -1;
  const time_t t = ::mktime(&lt);
  struct timeval tv[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimes(host.c_str(), tv), 0) << host;
}

// Drop to the user nobody when running as root (the caller is a child
// process that does nothing else afterwards). The directory dir is opened
// to everyone first, so the child can still work in it.
inline void BecomeOrdinaryUser() {
  if (::geteuid() != 0) return;
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
}

// Run fn in a child process as an ordinary user; its exit status.
template <typename Fn>
int RunAsOrdinaryUser(Fn fn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    BecomeOrdinaryUser();
    fn();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
