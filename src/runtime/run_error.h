// run_error.h: the run-time error stop.
#pragma once

// Write "Runtime error " and the number (on the screen on a terminal, else
// on standard error) and end the process with that number as exit code.
[[noreturn]] void RunError(int code);

// End the process with exit code `code` (the exit chain runs).
[[noreturn]] void Halt(int code);

// RunError(code) unless code is 0: the I/O test after a file operation.
inline void CheckIo(int code) {
  if (code != 0) RunError(code);
}
