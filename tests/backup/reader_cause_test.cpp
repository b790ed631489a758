// SPDX-License-Identifier: MIT
// Tests of the short causes of a failed reader run, from the words 7z
// writes, and of the probe archive the check hands the reader.
#include "backup/reader_cause.h"

#include <gtest/gtest.h>

#include "backup/reader_probe.h"
#include "platform/dos_error.h"

namespace {

ReaderRun Failed(int exitStatus, std::string lines, int signal = 0, int error = 0) {
  ReaderRun r;
  r.Status = ReaderStatus::Failed;
  r.Run = RunOf(error, exitStatus);
  r.Run.Signal = signal;
  r.LastLines = std::move(lines);
  return r;
}

TEST(ReaderCause, FromTheReadersWords) {
  const struct {
    ReaderRun Run;
    const char* Cause;
  } cases[] = {
      {Failed(2, "ERROR: CRC Failed : Main.Zip\nSub items Errors: 1\n"), "its data is damaged (a checksum does not match)"},
      {Failed(2, "ERRORS:\nUnexpected end of archive\n"), "it ends too early: the file was cut short"},
      {Failed(2, "Open ERROR: Cannot open the file as [zip] archive\nERRORS:\nIs not archive\n"),
       "not an archive 7z can open"},
      {Failed(2, "ERROR: errno=13 : Permission denied\n"), "it may not be read (permission denied)"},
      {Failed(2, "ERROR: errno=27 : File too large : /r/Data/Big.Dat\n"),
       "a file is larger than this process may write (its file-size limit)"},
      {Failed(137, "", 9), "the reader was killed (signal 9)"},
      {Failed(7, "Command Line Error:\n"), "the reader ended with exit code 7"},
      {Failed(0, "", 0, dos::AccessDenied), "it may not be read (permission denied)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReaderCause(c.Run), c.Cause) << c.Run.LastLines;
  ReaderRun good;
  good.Status = ReaderStatus::Good;
  EXPECT_EQ(ReaderCause(good), "");
}

// The probe archive: a stored zip whose one member is the known text, the
// damaged copy differing in one byte of that text alone.
TEST(ReaderProbe, ArchiveBytes) {
  const std::string sound = ProbeArchiveBytes(false), damaged = ProbeArchiveBytes(true);
  ASSERT_EQ(sound.size(), damaged.size());
  EXPECT_EQ(sound.substr(0, 4), std::string("PK\3\4"));
  EXPECT_NE(sound.find(ProbeText), std::string::npos);
  EXPECT_EQ(damaged.find(ProbeText), std::string::npos);
  std::size_t differ = 0;
  for (std::size_t i = 0; i < sound.size(); ++i) differ += sound[i] != damaged[i];
  EXPECT_EQ(differ, 1u);
  // The checksum of the text, as zip stores it at offset 14 of the local header.
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(sound[i])); };
  EXPECT_EQ(at(14) | at(15) << 8 | at(16) << 16 | at(17) << 24, 0xA2E07391u);
}

}  // namespace
