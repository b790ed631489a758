// SPDX-License-Identifier: MIT
// member_times.cpp: a member's time, from the listing or an ARJ archive's headers.
//
// Each header: the mark 60h EAh, a 16-bit size of the basic header (0 ends
// the archive), the basic header, its CRC (32 bits), then extended headers
// (a 16-bit size, 0 ends them, each with a CRC). The first header is the
// archive's own; each later one is followed by its member's packed bytes.
// In the basic header: at 0 its fixed part's size, at 3 the host system
// (0 DOS, 2 Unix), at 8 the time, at 12 the packed size; the name follows
// the fixed part, closed by a NUL.
#include "backup/member_times.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/dos_entry.h"
#include "platform/text.h"

namespace {

constexpr int HostUnix = 2;

std::uint32_t U32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
unsigned U16(const unsigned char* p) { return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8; }

std::int64_t DosTimeSeconds(std::uint32_t packed) {
  std::tm tm{};
  tm.tm_year = static_cast<int>((packed >> 25) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((packed >> 21) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>((packed >> 16) & 0x1F);
  tm.tm_hour = static_cast<int>((packed >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((packed >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>(packed & 0x1F) * 2;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace

std::optional<std::int64_t> ArjMemberTime(std::string_view archive, std::string_view name) {
  std::uint64_t at = 0;
  for (int header = 0; header < 1000000; ++header) {
    unsigned char head[4];
    std::size_t got = 0;
    if (dos::ReadAt(archive, at, head, sizeof head, got) != 0 || got != sizeof head) return std::nullopt;
    if (head[0] != 0x60 || head[1] != 0xEA) return std::nullopt;
    const unsigned size = U16(head + 2);
    if (size == 0) return std::nullopt;  // the end: no such member
    if (size < 30 || size > 2600) return std::nullopt;
    unsigned char basic[2600 + 4];
    if (dos::ReadAt(archive, at + 4, basic, size + 4, got) != 0 || got != size + 4) return std::nullopt;
    at += 4 + size + 4;
    for (;;) {  // the extended headers
      unsigned char ext[2];
      if (dos::ReadAt(archive, at, ext, sizeof ext, got) != 0 || got != sizeof ext) return std::nullopt;
      at += 2;
      if (U16(ext) == 0) break;
      at += U16(ext) + 4;
    }
    if (header == 0) continue;  // the archive's own header: no packed bytes follow
    const unsigned fixed = basic[0];
    if (fixed >= size) return std::nullopt;
    std::string member;
    for (unsigned i = fixed; i < size && basic[i] != 0; ++i) member += static_cast<char>(basic[i]);
    at += U32(basic + 12);
    if (!SameText(member, name)) continue;
    const std::uint32_t time = U32(basic + 8);
    const std::int64_t seconds = basic[3] == HostUnix ? static_cast<std::int64_t>(time) : DosTimeSeconds(time);
    return seconds * 1000000000;
  }
  return std::nullopt;
}

std::optional<std::int64_t> MemberTime(std::string_view archive, const ArchiveMember& member) {
  const std::size_t dot = archive.rfind('.');
  if (dot != std::string_view::npos && SameText(archive.substr(dot + 1), "Arj")) return ArjMemberTime(archive, member.Name);
  std::tm tm{};
  const std::string& m = member.Modified;  // "YYYY-MM-DD hh:mm:ss"
  if (m.size() < 19 || std::sscanf(m.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                   &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
    return std::nullopt;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000000000;
}
