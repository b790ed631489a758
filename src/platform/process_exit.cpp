// SPDX-License-Identifier: MIT
// process_exit.cpp: the exit chain and the break signals.
//
// The signal handlers do only what is safe inside a handler: remember the
// first signal and write one byte to a self-pipe that waits can poll. The
// process ends later, in ordinary code, when CheckBreak() sees the flag, so
// the exit procedures (which put the terminal back) never run inside a
// handler. The pipe belongs to one process: a process forked from this one
// (a test's death-test child, say) makes its own, so that a signal it
// catches never leaves a byte in this process's pipe, which would wake
// every later wait here with no break pending and keep it from ever
// seeing a quiet moment.
#include "platform/process_exit.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>

namespace dos {
namespace {

ExitProcFn CurrentExitProc = nullptr;
int EndingCode = 0;
volatile std::sig_atomic_t PendingSignal = 0;
int g_pipe[2] = {-1, -1};
bool g_installed = false;

void OnBreak(int sig) {
  if (PendingSignal == 0) PendingSignal = sig;
  if (g_pipe[1] >= 0) {
    int saved = errno;
    char b = 1;
    ssize_t ignored = ::write(g_pipe[1], &b, 1);  // full pipe: already awake
    (void)ignored;
    errno = saved;
  }
}

// A reader of the output that went away (`qmbackup | head -1`) must not end
// a backup: the write fails with EPIPE, the line is dropped, the run goes
// on. A handler that does nothing rather than SIG_IGN, because a caught
// signal goes back to its default in a program started by exec: the
// archivers keep the ordinary SIGPIPE, and one whose reader is gone ends.
void OnBrokenPipe(int) {}

bool OpenPipe() {
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) return true;
  g_pipe[0] = g_pipe[1] = -1;
  return false;
}

// In the child of a fork, before anything else runs there: a pipe of its
// own in place of the parent's. (posix_spawn, which starts the archivers,
// runs no fork handlers and blocks every signal until the exec.)
void NewPipeAfterFork() {
  if (g_pipe[0] < 0) return;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  OpenPipe();
}

void EnsurePipe() {
  if (g_pipe[0] >= 0 || !OpenPipe()) return;
  static const bool registered = ::pthread_atfork(nullptr, nullptr, NewPipeAfterFork) == 0;
  (void)registered;
}

}  // namespace

ExitProcFn GetExitProc() { return CurrentExitProc; }
void SetExitProc(ExitProcFn proc) { CurrentExitProc = proc; }

int EndingExitCode() { return EndingCode; }

void Terminate(int exitCode) {
  EndingCode = exitCode;
  // Each procedure is taken out of the slot before it runs; one that chains
  // on puts its predecessor back, so the loop runs the whole chain once.
  while (ExitProcFn proc = CurrentExitProc) {
    CurrentExitProc = nullptr;
    proc();
  }
  std::fflush(nullptr);
  std::exit(exitCode);
}

void InstallBreakHandlers() {
  if (g_installed) return;
  EnsurePipe();
  struct sigaction sa {};
  sa.sa_handler = OnBreak;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  // A write past the file-size limit must fail with EFBIG (a full disk, as
  // DOS saw it) rather than end the process. The archivers inherit this, so
  // they too meet a failed write and clean up after themselves.
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction pipeAction {};
  pipeAction.sa_handler = OnBrokenPipe;
  sigemptyset(&pipeAction.sa_mask);
  pipeAction.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &pipeAction, nullptr);
  g_installed = true;
}

int PendingBreak() { return PendingSignal; }

const char* BreakName(int sig) {
  switch (sig) {
    case 0: return "";
    case SIGINT: return "Ctrl-C";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

int BreakWakeFd() {
  EnsurePipe();
  return g_pipe[0];
}

void CheckBreak() {
  int sig = PendingSignal;
  if (sig == 0) return;
  Terminate(sig == SIGINT ? 255 : 128 + sig);
}

}  // namespace dos
