// SPDX-License-Identifier: MIT
// reader_probe.cpp: the probe archive is built here byte by byte (a local
// header, the stored member, the central directory, its end record), so it
// needs no archiver, and its checksum is computed, not copied in.
#include "backup/reader_probe.h"

#include <cstdint>
#include <vector>

#include "backup/archive_reader.h"
#include "backup/reader_cause.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_temp.h"

namespace {

// Builds one tiny zip in memory, sound or with a byte changed, and judges an archive reader by how
// it handles both. ProbeReader writes the two forms from ProbeArchiveBytes to a temporary
// directory and puts the reader through a chain of checks; the first that fails sets Cause and
// ends the chain. Crc32 works bit by bit without a table and runs over the unchanged text for both
// forms, so the damaged one carries a checksum its data does not meet.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Low byte first, as zip wants its numbers: through Put32, 0x04034B50 goes out as 50 4B 03 04.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A DOS date packs years since 1980, month and day, so 44 stands for 2024.
constexpr std::uint32_t DosTime = 0x0000, DosDate = (44u << 9) | (1u << 5) | 1u;  // 2024-01-01 00:00

}  // namespace

std::string ProbeArchiveBytes(bool damaged) {
  const std::uint32_t crc = Crc32(ProbeText);
  const auto size = static_cast<std::uint32_t>(ProbeText.size());
  const auto nameSize = static_cast<std::uint32_t>(ProbeMember.size());
  std::string zip;
  Put32(zip, 0x04034B50);  // local file header
  for (std::uint32_t v : {10u, 0u, 0u, DosTime, DosDate}) Put16(zip, v);  // version, flags, stored, time, date
  Put32(zip, crc);
  // Packed and unpacked size, equal because the member is stored.
  Put32(zip, size);
  Put32(zip, size);
  Put16(zip, nameSize);
  Put16(zip, 0);
  zip += ProbeMember;
  std::string data(ProbeText);
  // Turns "Q" into "q" and keeps the length, so sizes and offsets still hold and only a reader
  // that checks the data can notice.
  if (damaged) data[0] = static_cast<char>(data[0] ^ 0x20);  // the stored checksum no longer fits
  zip += data;
  const auto central = static_cast<std::uint32_t>(zip.size());
  Put32(zip, 0x02014B50);  // central directory entry
  for (std::uint32_t v : {20u, 10u, 0u, 0u, DosTime, DosDate}) Put16(zip, v);
  Put32(zip, crc);
  Put32(zip, size);
  Put32(zip, size);
  for (std::uint32_t v : {nameSize, 0u, 0u, 0u, 0u}) Put16(zip, v);  // name, extra, comment, disk, internal
  Put32(zip, 0);  // external attributes
  Put32(zip, 0);  // the local header's offset
  zip += ProbeMember;
  const auto centralSize = static_cast<std::uint32_t>(zip.size()) - central;
  Put32(zip, 0x06054B50);  // end of central directory
  for (std::uint32_t v : {0u, 0u, 1u, 1u}) Put16(zip, v);
  Put32(zip, centralSize);
  // The central directory's offset: 30 bytes of header, 12 of name and 46 of text put it at 88.
  Put32(zip, central);
  Put16(zip, 0);
  return zip;
}

ReaderProbe ProbeReader(ChildRunner& runner) {
  ReaderProbe probe;
  LString<255> dir;
  if (int err = dos::MakeSystemTempDir("qmb-reader-", dir)) {
    probe.Cause = "no temporary directory for its test (DOS error " + std::to_string(err) + "): set TMPDIR";
    return probe;
  }
  std::string sound(dir.View()), damaged(dir.View());
  sound += "\\Sound.Zip";
  damaged += "\\Damaged.Zip";
  const std::string soundBytes = ProbeArchiveBytes(false), damagedBytes = ProbeArchiveBytes(true);
  if (dos::WriteRecordAtomic(sound, soundBytes.data(), soundBytes.size()) != dos::Ok ||
      dos::WriteRecordAtomic(damaged, damagedBytes.data(), damagedBytes.size()) != dos::Ok) {
    probe.Cause = "its test archive could not be written in the temporary directory";
  } else {
    std::vector<ArchiveMember> members;
    const ReaderRun listed = ListArchive(runner, sound, members);
    const bool listedRight = listed.Good() && members.size() == 1 && members[0].Name == ProbeMember &&
                             members[0].Size == ProbeText.size();
    // Declared ahead of the chain because its conditions assign them: each test runs only when all
    // checks before it passed.
    ReaderRun tested, testedDamaged;
    if (!listed.Good() && listed.Run.Succeeded())
      probe.Cause = "it shows no listing of a test archive of known contents, yet exits 0: it does not really read archives";
    else if (!listed.Good())
      probe.Cause = "it cannot list a test archive of known contents: " + ReaderCause(listed);
    else if (!listedRight)
      probe.Cause = "its listing of a test archive of known contents is wrong (" + std::to_string(members.size()) +
                    " members, not " + std::string(ProbeMember) + "): it does not really read archives";
    else if (!(tested = TestArchive(runner, sound)).Good())
      probe.Cause = "it finds a sound test archive damaged: " + ReaderCause(tested);
    else if ((testedDamaged = TestArchive(runner, damaged)).Good())
      probe.Cause = "it calls a damaged test archive good: it does not really test archives";
    else
      probe.Good = true;
  }
  // Reached after a failed write as well as after the checks; only the early return above skips
  // it.
  dos::RemoveTempDir(dir.View());
  return probe;
}
