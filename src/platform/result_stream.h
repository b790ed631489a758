// SPDX-License-Identifier: MIT
// result_stream.h: standard output kept for one result that programs read
// (the --json object), with the run's text kept off it.
#pragma once

#include <string_view>

namespace dos {

// From now on standard output (descriptor 1) leads to /dev/null, so that
// nothing the run writes as text (banner, summary, archiver lines) reaches
// it; standard error stays as it is. The real standard output is kept for
// WriteResult. Called once, before anything is written.
void KeepStdoutForResult();

// Write text whole to the standard output kept by KeepStdoutForResult (to
// standard output when it was not called); a failed write is dropped.
void WriteResult(std::string_view text);

}  // namespace dos
