// SPDX-License-Identifier: MIT
// run_error.h: the run-time error stop.
#pragma once

#include <string_view>

// Write "Runtime error " and the number (on the screen on a terminal, else
// on standard error) and end the process with that number as exit code.
[[noreturn]] void RunError(int code);

// RunError(code) with a second line naming the file or directory concerned:
// its DOS path, the Linux path it names and what stops it ("C:\QMBACKUP\:
// /QMBackup: missing, and / is not writable").
[[noreturn]] void RunErrorAt(int code, std::string_view dosPath);
// The same with the cause given ("a symbolic link ..."), where the file
// system alone cannot tell it.
[[noreturn]] void RunErrorAt(int code, std::string_view dosPath, std::string_view cause);

// What a run-time error stop must still say once the run has a report of
// its own to give (areas failed or files left out before the stop): the
// stop calls it after its own lines with its code, once, and ends with the
// code it returns. Set it with the report's function, clear it with null.
using StopReport = int (*)(int code);
void SetStopReport(StopReport report);

// End the process with exit code `code` (the exit chain runs).
[[noreturn]] void Halt(int code);

// RunError(code) unless code is 0: the I/O test after a file operation.
inline void CheckIo(int code) {
  if (code != 0) RunError(code);
}
inline void CheckIoAt(int code, std::string_view dosPath) {
  if (code != 0) RunErrorAt(code, dosPath);
}
