// SPDX-License-Identifier: MIT
// Tests of the filter between a child's terminal output and the screen.
#include "platform/child_output_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feed the pieces one after another, then finish.
std::string Filter(const std::vector<std::string>& pieces) {
  dos::ChildOutputFilter f;
  std::string got;
  for (const std::string& p : pieces) {
    std::string out(p.size() + 1, '\0');
    out.resize(f.Feed(p.data(), p.size(), out.data()));
    got += out;
  }
  char tail[2];
  got.append(tail, f.Finish(tail));
  return got;
}

struct Case {
  const char* What;
  std::vector<std::string> In;
  std::string Want;
};

TEST(ChildOutputFilter, DropsSequencesAndMapsToCodePage437) {
  const Case cases[] = {
      {"ASCII and control characters pass", {"a\r\n\b\x07z"}, "a\r\n\b\x07z"},
      {"colour sequences", {"\x1b[1;31mred\x1b[0m."}, "red."},
      {"private CSI", {"\x1b[?25lx\x1b[?25h"}, "x"},
      {"title ended by BEL", {"\x1b]0;my title\x07" "after"}, "after"},
      {"title ended by ESC \\", {"\x1b]2;t\x1b\\x"}, "x"},
      {"character set selection", {"\x1b(Bok"}, "ok"},
      {"two-byte ESC form", {"\x1b=k\x1b>"}, "k"},
      {"CAN cancels a CSI", {"\x1b[12\x18z"}, "z"},
      {"e acute", {"caf\xC3\xA9"}, "caf\x82"},
      {"light shade", {"\xE2\x96\x91"}, "\xB0"},
      {"no code page 437 character", {"\xE2\x82\xAC!"}, "?!"},
      {"four-byte emoji", {"\xF0\x9F\x98\x80"}, "?"},
      {"broken sequence then ASCII", {"\xC3" "A"}, "?A"},
      {"stray continuation byte", {"\x80x"}, "?x"},
      {"overlong slash", {"\xC0\xAF"}, "?"},
      {"surrogate", {"\xED\xA0\x80"}, "?"},
      {"ESC inside a broken character", {"\xC3\x1b[0mB"}, "?B"},
      {"sequence split across reads", {"\x1b[", "31", "mX"}, "X"},
      {"character split across reads", {"\xE2\x96", "\x91"}, "\xB0"},
      {"string end split across reads", {"\x1b]0;t\x1b", "\\y"}, "y"},
      {"incomplete at the end", {"ok\xE2\x96"}, "ok?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter(c.In), c.Want) << c.What;
}

TEST(ChildOutputFilter, OutputFitsTheDocumentedBound) {
  // A lead byte left over from one read, then one byte that breaks it off:
  // two characters out of one byte in.
  dos::ChildOutputFilter f;
  char out[2];
  EXPECT_EQ(f.Feed("\xC3", 1, out), 0u);
  EXPECT_EQ(f.Feed("A", 1, out), 2u);
  EXPECT_EQ(std::string(out, 2), "?A");
}

}  // namespace
