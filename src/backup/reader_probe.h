// SPDX-License-Identifier: MIT
// reader_probe.h: whether the archive reader really reads, found out on a
// tiny archive of known contents made for the purpose. Every verdict on a
// backup rests on the reader: one that exits 0 without reading (a stand-in
// on PATH, a broken install) would call any archive good.
#pragma once

#include <string>

#include "backup/child_runner.h"

struct ReaderProbe {
  bool Good = false;
  std::string Cause;   // not Good: what the reader did wrong, in a few words
};

// Makes a private directory in the system's temporary directory, writes a
// stored zip of one known member there and a copy with one byte of that
// member changed, and has the reader list and test the first and test the
// second: Good when the listing names exactly the member with its size,
// the first tests good and the second does not. The directory is removed
// before it returns, whatever the outcome. Nothing else is written.
ReaderProbe ProbeReader(ChildRunner& runner);

// The probe's archive: a zip holding the one stored member ProbeMember
// with ProbeText, its checksum right, or wrong when damaged.
inline constexpr std::string_view ProbeMember = "QMBPROBE.TXT";
inline constexpr std::string_view ProbeText = "QMBackup reads this back to test its reader.\r\n";
std::string ProbeArchiveBytes(bool damaged);
