// SPDX-License-Identifier: MIT
// archiver_lines_test.cpp: the last lines of an archiver's output, as the
// report of a failed run shows them.
#include "backup/archiver_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArchiverLines, LinesAsTheConsoleShowedThem) {
  const struct {
    const char* name;
    std::vector<std::string> feeds;
    std::vector<std::string> want;
  } cases[] = {
      {"a progress figure overwritten, empty lines left out",
       {"Adding a  10%\rAdding a 100%\r\n", "\r\n", "\n", "     2 file(s)\n"},
       {"Adding a 100%", "     2 file(s)"}},
      {"tabs to the next multiple of eight, across feeds",
       {"ab\tc", "d\te\n"},
       {"ab      cd      e"}},
      {"a last line without its line feed, code page 437 to UTF-8",
       {"zip error: \xfb nothing to do"},
       {"zip error: \xe2\x88\x9a nothing to do"}},
      {"a backspace steps back", {"abc\b\bX\n"}, {"aXc"}},
  };
  for (const auto& c : cases) {
    ArchiverLines lines;
    for (const std::string& f : c.feeds) lines.Feed(f);
    EXPECT_EQ(lines.Finish(), c.want) << c.name;
  }
}

TEST(ArchiverLines, KeepsTheLastTwenty) {
  ArchiverLines lines;
  for (int i = 1; i <= 5000; ++i) lines.Feed("line " + std::to_string(i) + "\n");
  std::vector<std::string> got = lines.Finish();
  ASSERT_EQ(got.size(), ArchiverLines::Keep);
  EXPECT_EQ(got.front(), "line 4981");
  EXPECT_EQ(got.back(), "line 5000");
  EXPECT_TRUE(lines.Finish().empty()) << "taken once";
}

// FeedLast keeps what Feed keeps, whatever the lines before the last ones
// hold: lines that come out empty (blanks, a figure overwritten by blanks),
// a last line without its line feed, tabs, fewer lines than are kept.
TEST(ArchiverLines, TheLastLinesAloneKeepWhatTheWholeKeeps) {
  std::string many;
  for (int i = 1; i <= 300; ++i) many += "  adding: F" + std::to_string(i) + ".Dat (deflated 23%)\n";
  const std::string blanks = "   \n\r\n\n12%\r   \r\n\t\n\a\n";
  std::string blankEnd = many;
  for (int i = 0; i < 30; ++i) blankEnd += blanks;
  const std::string cases[] = {
      "",
      "\n",
      "one line without its line feed",
      "a\nb\n",
      many,
      many + "zip error: nothing\tto do",
      blankEnd,
      blankEnd + "last",
      "only\n" + blanks + blanks,
      many + "\n\n\n" + "ab\tc\b\bX\r\n",
  };
  for (const std::string& text : cases) {
    ArchiverLines whole, last;
    whole.Feed(text);
    last.FeedLast(text);
    EXPECT_EQ(last.Finish(), whole.Finish()) << text.size() << " bytes";
  }
}

}  // namespace
