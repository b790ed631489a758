// SPDX-License-Identifier: MIT
// Tests of how an archiver's words for a file it could not read are
// recognised: the exit status and a line of its own, both needed.
#include "backup/unread_files.h"

#include <gtest/gtest.h>

namespace {

// Builds the record of a finished archiver from its exit status and last lines of output. The
// signal stays 0 unless a row is about a killed child.
ChildRun Ended(int status, std::vector<std::string> lines, int signal = 0) {
  ChildRun run;
  run.ExitStatus = status;
  run.LastLines = std::move(lines);
  run.Signal = signal;
  return run;
}

// Each false row takes away one thing a true row has. Zip needs status 18 and a fitting line:
// status 12 with the right words fails, and so does 18 with a disk error. A run ended by a signal
// fails even with the right words. For Arj the line may stand anywhere among the last ones, but
// one about ARJTEMP.$99 does not count. The Lzh row stays false although its line speaks of a file
// it could not access.
TEST(UnreadFiles, EachArchiversWords) {
  struct Case { const char* ext; ChildRun run; bool unread; } cases[] = {
      {"Zip ", Ended(18, {"zip warning: could not open for reading: Tmp19.Txt"}), true},
      {"Zip", Ended(18, {"zip warning: Not all files were readable", "  files/entries read:  2"}), true},
      {"zip", Ended(18, {"zip I/O error: No space left on device"}), false},
      {"Zip", Ended(12, {"zip warning: could not open for reading: x"}), false},
      {"Zip", Ended(18 + 128, {"zip warning: could not open for reading: x"}, 18), false},
      {"Arj", Ended(1, {"Can't open /srv/bbs/Data/Users.Bak"}), true},
      {"ARJ", Ended(1, {"Can't find /srv/bbs/Data/Tmp1.Txt", "", "Found     1 error(s)!"}), true},
      {"Arj", Ended(2, {"Error (13): Permission denied", "Can't open /srv/bbs/Data/Users.Dat"}), true},
      {"Arj", Ended(2, {"Found     1 error(s)!"}), false},
      {"Arj", Ended(2, {"Can't open ARJTEMP.$99"}), false},
      {"Arj", Ended(1, {"Out of disk space"}), false},
      {"Rar", Ended(6, {"Cannot open /srv/bbs/x"}), true},
      {"Lzh", Ended(1, {"LHa: Cannot access \"gone.txt\", ignored."}), false},
  };
  // The message shows the status and the first line of output, as several rows share an extension.
  for (const Case& c : cases)
    EXPECT_EQ(SaysFilesUnread(ArchiveExt(c.ext), c.run), c.unread) << c.ext << " " << c.run.ExitStatus << " "
                                                         << (c.run.LastLines.empty() ? "" : c.run.LastLines[0]);
}

}  // namespace
