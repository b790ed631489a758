// SPDX-License-Identifier: MIT
// reader_cause.h: what went wrong in a run of the archive reader, in a few
// words for one line of a report, instead of the reader's own lines.
#pragma once

#include <string>

#include "backup/archive_reader.h"

// The cause of a reader run that was not Good: "its data is damaged (a
// checksum does not match)", "it ends too early: cut short", "not an
// archive 7z can open", "the reader was killed (signal 9)", ... read from
// the reader's exit status and the words of its messages; the exit code
// when no message says more. Empty for a Good run.
std::string ReaderCause(const ReaderRun& run);
