// SPDX-License-Identifier: MIT
// output_tail.h: the end of a child's output, kept in bounded room as it
// streams in, where only the last lines of a run will be of use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class OutputTail {
 public:
  // At least keep bytes of the end are kept, at most twice that.
  explicit OutputTail(std::size_t keep) : keep_(keep) {}

  void Add(const char* bytes, std::size_t count) {
    if (count >= keep_) {
      text_.assign(bytes + count - keep_, keep_);
      cut_ = true;
      return;
    }
    text_.append(bytes, count);
    if (text_.size() > 2 * keep_) {
      text_.erase(0, text_.size() - keep_);
      cut_ = true;
    }
  }
  const std::string& Text() const { return text_; }
  // Text from its first whole line on: where the beginning was dropped,
  // the line it was cut in is left out.
  std::string_view WholeLines() const {
    if (!cut_) return text_;
    const std::size_t nl = text_.find('\n');
    return nl == std::string::npos ? std::string_view() : std::string_view(text_).substr(nl + 1);
  }

 private:
  std::size_t keep_;
  std::string text_;
  bool cut_ = false;
};
