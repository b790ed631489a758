// SPDX-License-Identifier: MIT
// dos_error.h: the DOS error numbers that failures carry through the program.
// 0 means success everywhere a function returns one of these.
#pragma once

namespace dos {

enum DosError : int {
  Ok = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  AccessDenied = 5,
  NotEnoughMemory = 8,
  InvalidFormat = 11,
  InvalidData = 13,      // a file of ours whose content is not what it must be
  InvalidDrive = 15,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  LockViolation = 33,
  DiskReadError = 100,   // also: read past the end of a file
  DiskWriteError = 101,
  FileNotOpen = 103,
  RangeCheck = 201,
};

}  // namespace dos
