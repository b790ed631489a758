// SPDX-License-Identifier: MIT
// report_text_test.cpp: figures and causes as the report lines write them.
#include "backup/report_text.h"

#include <gtest/gtest.h>

namespace {

// Compares the figures and failure sentences of the report with fixed wording. Sizes step by 1000,
// not 1024, and durations come in as milliseconds. For failures the order of the checks matters,
// since a run can carry an error, a signal and an exit status at once.
TEST(ReportText, Figures) {
  EXPECT_EQ(CountText(0), "0");
  EXPECT_EQ(CountText(999), "999");
  EXPECT_EQ(CountText(5012), "5,012");
  EXPECT_EQ(CountText(1234567), "1,234,567");
  EXPECT_EQ(SizeText(1), "1 byte");
  EXPECT_EQ(SizeText(999), "999 bytes");
  EXPECT_EQ(SizeText(1000), "1.0 kB");
  EXPECT_EQ(SizeText(41300000), "41.3 MB");
  // 999.96 kB would round to 1000.0, so the unit moves up after rounding.
  EXPECT_EQ(SizeText(999960), "1.0 MB") << "no 1000.0 kB";
  EXPECT_EQ(SizeText(5000000000ull), "5.0 GB");
  EXPECT_EQ(SecondsText(6200), "6.2 s");
  EXPECT_EQ(SecondsText(40), "0.0 s");
  // From a minute on the tenths are dropped: 125,400 ms is 2 min and 5.4 s, shown as 5 s.
  EXPECT_EQ(SecondsText(125400), "2 min 5 s");
}

TEST(ReportText, Causes) {
  EXPECT_EQ(RunCause(RunOf(0, 12), "PkZip.Exe"), "the archiver PkZip.Exe ended with exit status 12");
  // Status 137 comes with Signal 9 here, and the signal wins; without a signal the number is
  // reported as it stands.
  ChildRun killed = RunOf(0, 137);
  killed.Signal = 9;
  EXPECT_EQ(RunCause(killed, "Arj.Exe"), "the archiver Arj.Exe was stopped by signal 9");
  EXPECT_EQ(RunCause(RunOf(0, 130), "Lha.Exe"), "the archiver Lha.Exe ended with exit status 130")
      << "an exit status above 128 is not a signal";
  EXPECT_EQ(RunCause(RunOf(2, 0), "Rar.Exe"), "the archiver Rar.Exe was not found");
}

TEST(ReportText, ReaderTrouble) {
  auto reader = [](int status, int signal, std::string lines) {
    ReaderRun r;
    r.Run = RunOf(0, status);
    r.Run.Signal = signal;
    r.LastLines = std::move(lines);
    return r;
  };
  // A signal goes first, then the phrases for a full disk, then the ERROR line without its
  // carriage return; blank output leaves just the exit status.
  struct Case { ReaderRun run; const char* said; } cases[] = {
      {reader(137, 9, ""), "the reader 7z was killed by signal 9"},
      {reader(2, 0, "ERROR: Data.Zip\nNo space left on device\n"), "there was no space left to write it"},
      {reader(2, 0, "ERROR: /bk/Qmb.Carry.x/Data.Zip : File too large\n"), "there was no space left to write it"},
      {reader(2, 0, "Extracting archive: x\nERROR: Data error : Users.Dat\r\n"), "7z: ERROR: Data error : Users.Dat"},
      {reader(8, 0, "\n"), "the reader 7z ended with exit status 8"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReaderTrouble(c.run), c.said);
}

}  // namespace
