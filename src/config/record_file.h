// SPDX-License-Identifier: MIT
// record_file.h: reading one of the two configuration files as a whole
// record, the way both loaders need it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a reader of a damaged file is told to do about it: one line, shown
// after the line that names the file and what is wrong with it.
struct RecordRemedy {
  std::string_view Damaged;   // for a file shorter than its record
  std::string_view Denied;    // for a file that stays unreadable
};

// Both configuration files are opened with a retry while access is denied
// (another program holds them): every RetryDelayMs, for RetryLimitMs.
inline constexpr unsigned RetryDelayMs = 300;
inline constexpr unsigned RetryLimitMs = 10000;

// Read the first `size` bytes of fileName into record (opened for reading
// only). Access denied is retried every 300 ms for about ten seconds.
// Returns 0, or 2 when the file is not there (the caller's own notice then
// follows). Every other outcome ends the process before record is touched:
// a notice and exit code 100 for a file shorter than the record, a notice
// and exit code 5 when access stays denied or the name is no regular file
// (a FIFO, a device: refused at once, never read), the run-time error stop
// for any other failure.
int ReadWholeRecord(std::string_view fileName, void* record, std::size_t size,
                    const RecordRemedy& remedy);

// The notice that ends the process for a bad configuration file: an empty
// line, the problem in light cyan, an empty line, the remedy in white, an
// empty line; each text indented by eight blanks.
void WriteFileNotice(std::string_view problem, std::string_view remedy);

// The same with a second line under the problem, in the same colour: the
// file's Linux path and what stops it (not mapped, missing, permission
// denied, not a directory).
void WriteFileNotice(std::string_view problem, std::string_view where, std::string_view remedy);

// That second line for a DOS path: "<Linux path>: <cause>", or "D: is not
// mapped: set QMB_DRIVE_D".
std::string WhereIsFile(std::string_view dosPath);
