// SPDX-License-Identifier: MIT
// std_streams.h: standard output and standard error as plain line sinks.
//
// Writes that cannot be made (a closed pipe, a full disk, a reader gone)
// are dropped without a word: the run's own lines must never end or stop a
// backup. Also tells whether a stream is the systemd journal, which reads
// a "<N>" prefix on a line as its priority.
#pragma once

#include <cstddef>

namespace dos {

enum class StdStream { Out, Err };

// Write all of the bytes, retrying short and interrupted writes; errors
// are dropped.
void WriteStdStream(StdStream stream, const char* bytes, std::size_t count);

// True when the stream is connected to the journal: JOURNAL_STREAM is set
// and its "device:inode" is the stream's own. Read once.
bool StdStreamIsJournal(StdStream stream);

}  // namespace dos
