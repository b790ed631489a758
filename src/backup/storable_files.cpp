// SPDX-License-Identifier: MIT
// storable_files.cpp: an area's files sorted into those its archiver can
// store and give back, and those it cannot.
#include "backup/storable_files.h"

#include <ctime>

#include "backup/restorable_name.h"
#include "platform/text.h"

namespace {

constexpr std::int64_t NsPerSecond = 1000000000;

// Seconds since 1970 of a local date and time.
std::int64_t LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

}  // namespace

bool HeldTimes(ArchiveExt ext, std::int64_t& firstNs, std::int64_t& lastNs) {
  if (SameText(ext, "Zip") || SameText(ext, "Lzh")) {
    firstNs = 0;
    lastNs = std::int64_t{0xFFFFFFFF} * NsPerSecond;
    return true;
  }
  if (SameText(ext, "Arj")) {
    firstNs = LocalSeconds(1980, 1, 1, 0, 0, 0) * NsPerSecond;
    lastNs = LocalSeconds(2107, 12, 31, 23, 59, 58) * NsPerSecond;
    return true;
  }
  return false;
}

namespace {

bool IsAscii(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void SortStorable(const ScannedFiles& scanned, ArchiveExt ext, ScannedFiles& kept,
                  std::vector<OmittedFile>& omitted) {
  const bool lha = SameText(ext, "Lzh");
  const bool sizeLimit = SameText(ext, "Arj") || lha;
  kept.Reserve(scanned.size(), 0);
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    const std::string_view name = scanned.Name(i);
    if (const char* why = UnrestorableFileName(name)) {
      omitted.push_back(Omitted(std::string(name), OmitCause::NameNotRestored, why));
    } else if (lha && !IsAscii(name)) {
      // lha stores the name's bytes as they are; the reader takes them as
      // another code page and gives back another name.
      omitted.push_back(Omitted(std::string(name), OmitCause::NameNotRestored,
                                "LHA archives give a name with letters beyond ASCII back as another name"));
    } else if (sizeLimit && scanned.Stamp(i).Size >= FourGigabytes) {
      omitted.push_back(Omitted(std::string(name), OmitCause::TooLarge));
    } else {
      kept.Add(name, scanned.Stamp(i));
    }
  }
}
