// SPDX-License-Identifier: MIT
// process_exit.h: how the process ends.
//
// The program keeps a chain of exit procedures as a DOS program does: one
// slot, and each procedure that installs itself keeps the previous value and
// puts it back when it runs. Terminate() runs the chain until the slot is
// empty, then ends the process. Ctrl-C (SIGINT), SIGTERM and SIGHUP only set
// a pending break; the console layer, the delay and the child-process wait
// call CheckBreak() and end the process there, so the exit procedures run
// in ordinary code, never inside a signal handler.
#pragma once

namespace dos {

using ExitProcFn = void (*)();

ExitProcFn GetExitProc();
void SetExitProc(ExitProcFn proc);

// Run the exit chain, flush standard output and error, and end the process.
[[noreturn]] void Terminate(int exitCode);

// The exit code the process is ending with: for an exit procedure, which
// Terminate runs once it knows it (0 before).
int EndingExitCode();

// Install the SIGINT, SIGTERM and SIGHUP handlers and ignore SIGXFSZ, so
// that a write past the file-size limit fails as a full disk, and SIGPIPE,
// so that output whose reader is gone is dropped (the write fails with
// EPIPE) instead of ending the process; programs started later get the
// default SIGPIPE back (idempotent).
void InstallBreakHandlers();

// The signal that is waiting to end the process, 0 when none.
int PendingBreak();

// The read end of the break pipe: it becomes readable when a break arrives,
// so a wait (key, delay, child) can poll it beside what it waits for. Never
// read from it; CheckBreak() is the way to act on the break.
int BreakWakeFd();

// How a break is named to the user: "Ctrl-C", "SIGTERM", "SIGHUP"; empty
// for 0.
const char* BreakName(int sig);

// End the process when a break is pending: exit code 255 for Ctrl-C
// (as Ctrl-Break did), 128 + the signal number for SIGTERM and SIGHUP.
void CheckBreak();

}  // namespace dos
