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

void ArchiverLines::FeedLast(std::string_view text) {
  // A line feed leaves the echo and the column as a fresh start does, so
  // the lines before the last Keep that give a line change nothing kept:
  // walk back over the lines until Keep of them give one.
  std::size_t begin = text.size(), giving = 0;
  while (begin > 0 && giving < Keep) {
    const std::size_t end = begin;
    const std::size_t own = text[end - 1] == '\n' ? end - 1 : end;  // the line's own line feed
    const std::size_t lf = own == 0 ? std::string_view::npos : text.rfind('\n', own - 1);
    begin = lf == std::string_view::npos ? 0 : lf + 1;
    ArchiverLines probe;
    probe.Feed(text.substr(begin, end - begin));
    if (!probe.Finish().empty()) ++giving;
  }
  Feed(text.substr(begin));
}

std::vector<std::string> ArchiverLines::Finish() {
  echo_.Finish();
  col_ = 0;
  std::vector<std::string> out(lines_.begin(), lines_.end());
  lines_.clear();
  return out;
}
