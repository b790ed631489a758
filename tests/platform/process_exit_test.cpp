// SPDX-License-Identifier: MIT
// The exit chain and the break signals, each in a child process of its own.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/process_exit.h"

namespace {

dos::ExitProcFn g_prevA = nullptr;
dos::ExitProcFn g_prevB = nullptr;

void ProcA() {
  dos::SetExitProc(g_prevA);
  std::fputs("A", stderr);
}
void ProcB() {
  dos::SetExitProc(g_prevB);
  std::fputs("B", stderr);
}

// Installs A, then B over it: B runs first and hands on to A.
void InstallBoth() {
  g_prevA = dos::GetExitProc();
  dos::SetExitProc(ProcA);
  g_prevB = dos::GetExitProc();
  dos::SetExitProc(ProcB);
}

TEST(ProcessExitDeathTest, TerminateRunsTheChainLastInstalledFirst) {
  EXPECT_EXIT(
      {
        InstallBoth();
        std::fputs("<", stderr);
        dos::Terminate(7);
      },
      ::testing::ExitedWithCode(7), "^<BA$");
}

bool WakeFdReadable() {
  pollfd p{dos::BreakWakeFd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

// Raise the signal, show that the process is still running with the break
// noted, then reach CheckBreak.
void BreakThenCheck(int sig) {
  dos::InstallBreakHandlers();
  InstallBoth();
  std::raise(sig);
  if (dos::PendingBreak() == sig && WakeFdReadable()) std::fputs("noted", stderr);
  dos::CheckBreak();
  std::fputs("not ended", stderr);
  std::_Exit(0);
}

TEST(ProcessExitDeathTest, ABreakEndsTheProcessOnlyAtCheckBreak) {
  struct Case { int sig; int code; } cases[] = {{SIGINT, 255}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}};
  for (const Case& c : cases) {
    EXPECT_EXIT(BreakThenCheck(c.sig), ::testing::ExitedWithCode(c.code), "^notedBA$") << c.sig;
  }
}

TEST(ProcessExit, CheckBreakWithoutABreakReturns) {
  dos::InstallBreakHandlers();
  EXPECT_EQ(dos::PendingBreak(), 0);
  dos::CheckBreak();
  EXPECT_FALSE(WakeFdReadable());
}

// A break caught by a forked child wakes the child's waits, never the
// parent's: left in the parent's pipe, it would wake every later wait there
// with no break pending.
TEST(ProcessExit, ABreakInAForkedChildLeavesTheParentsPipeEmpty) {
  dos::InstallBreakHandlers();
  ASSERT_FALSE(WakeFdReadable());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::raise(SIGHUP);
    std::_Exit(dos::PendingBreak() == SIGHUP && WakeFdReadable() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's own pipe was not woken";
  EXPECT_EQ(dos::PendingBreak(), 0);
  EXPECT_FALSE(WakeFdReadable());
}

}  // namespace
