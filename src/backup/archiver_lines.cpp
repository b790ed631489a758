// SPDX-License-Identifier: MIT
// archiver_lines.cpp: the last lines of an archiver's output.
#include "backup/archiver_lines.h"

void ArchiverLines::Take(void* self, const char* bytes, std::size_t count) {
  auto* me = static_cast<ArchiverLines*>(self);
  if (count <= 1) return;  // an empty line
  me->lines_.emplace_back(bytes, count - 1);
  if (me->lines_.size() > Keep) me->lines_.pop_front();
}

void ArchiverLines::Feed(std::string_view text) {
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch == '\t') {
      do echo_.Put(' ');
      while (++col_ % 8 != 0);
      continue;
    }
    echo_.Put(ch);
    if (ch == '\n' || ch == '\r') col_ = 0;
    else if (ch == 8) col_ = col_ > 0 ? col_ - 1 : 0;
    else if (ch != 7) ++col_;
  }
}

std::vector<std::string> ArchiverLines::Finish() {
  echo_.Finish();
  col_ = 0;
  std::vector<std::string> out(lines_.begin(), lines_.end());
  lines_.clear();
  return out;
}
