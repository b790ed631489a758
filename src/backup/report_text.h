// SPDX-License-Identifier: MIT
// report_text.h: figures and causes in the words of the run's report lines.
#pragma once

#include <cstdint>
#include <string>

#include "backup/archive_reader.h"
#include "backup/archiver_run.h"
#include "backup/backup_outcome.h"

// A count with thousands separated by commas: "5,012".
std::string CountText(std::uint64_t n);
// A count of files: "1 file", "5,012 files".
std::string FilesText(std::uint64_t n);
// A size for a person: "1 byte", "812 bytes", then one decimal in units of
// 1,000: "41.3 kB", "12.1 MB", "2.0 GB".
std::string SizeText(std::uint64_t bytes);
// Elapsed time from milliseconds: "0.4 s", "6.2 s", "2 min 5 s".
std::string SecondsText(std::uint64_t ms);

// "YYYY-MM-DD hh:mm:ss" in local time of a file time (nanoseconds since
// 1970, seconds cut).
std::string StampText(std::int64_t ns);

// Why an archiver run of the program named failed, as one clause:
// "the archiver PkZip.Exe ended with exit status 12", "... was stopped by
// signal 9", "... was not found", and so on.
std::string RunCause(const ChildRun& run, std::string_view program);

// What stopped a reader run that did not end well, as a clause: "the
// reader 7z was killed by signal 9", "there was no space left to write
// it" (its words for a full disk or a file-size limit), the reader's own
// error line ("7z: ERROR: ..."), or its exit status.
std::string ReaderTrouble(const ReaderRun& run);

// The cause of a failed slot as one clause, with the Linux path or names it
// is about: "the directory /srv/bbs/Data does not exist", "the archiver
// PkZip.Exe ended with exit status 12", "the archive failed its test:
// /srv/bk/Main.Zip", and so on.
// program is the archiver program's name ("PkZip.Exe").
std::string SlotCause(const SlotReport& slot, std::string_view program);
