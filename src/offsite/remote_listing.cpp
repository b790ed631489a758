// SPDX-License-Identifier: MIT
// remote_listing.cpp: reading rclone's JSON listings with nlohmann-json.
//
// The parser is asked not to throw: a listing that cannot be read is a
// value (false), as every failure of the program is.
#include "offsite/remote_listing.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "maint/purge.h"

namespace {

using nlohmann::json;

// Takes exactly len digits, so a sign or space is refused. On false, value may hold the digits
// read so far.
bool Number(std::string_view s, std::size_t at, std::size_t len, int& value) {
  if (at + len > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

bool EntryOf(const json& j, RemoteEntry& entry) {
  if (!j.is_object()) return false;
  const auto name = j.find("Name");
  if (name == j.end() || !name->is_string()) return false;
  entry.Name = name->get<std::string>();
  if (entry.Name.empty()) return false;
  const auto size = j.find("Size");
  // A size that is missing or negative reads as 0 and does not make the entry unreadable.
  entry.Size = size != j.end() && size->is_number_unsigned() ? size->get<std::uint64_t>() : 0;
  const auto dir = j.find("IsDir");
  entry.IsDir = dir != j.end() && dir->is_boolean() && dir->get<bool>();
  const auto time = j.find("ModTime");
  // An entry without a readable time is refused, because the purge and the probe judge age by
  // ModTime.
  if (time == j.end() || !time->is_string() || !ParseRfc3339(time->get<std::string>(), entry.ModTime)) return false;
  // The off-site check reuses one entry for several answers; without this, a hash from an earlier
  // one would remain.
  entry.Hashes.clear();
  const auto hashes = j.find("Hashes");
  if (hashes != j.end() && hashes->is_object())
    for (auto it = hashes->begin(); it != hashes->end(); ++it)
      if (it.value().is_string() && !it.value().get<std::string>().empty())
        entry.Hashes[it.key()] = it.value().get<std::string>();
  return true;
}

}  // namespace

bool ParseRfc3339(std::string_view s, std::int64_t& epoch) {
  int year, month, day, hour, min, sec;
  // 20 is the 19 characters of date and time plus at least one for the zone, which must be
  // present.
  if (s.size() < 20 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' ||
      s[16] != ':')
    return false;
  if (!Number(s, 0, 4, year) || !Number(s, 5, 2, month) || !Number(s, 8, 2, day) || !Number(s, 11, 2, hour) ||
      !Number(s, 14, 2, min) || !Number(s, 17, 2, sec))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || min > 59 || sec > 60) return false;
  std::size_t i = 19;
  // A fraction is dropped, not rounded: "02:00:01.9" counts as 02:00:01.
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  int offset = 0;
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int oh, om;
    // The length is tested before s[i + 3] is read, since the text may end right after the
    // offset's hours.
    if (!Number(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !Number(s, i + 4, 2, om)) return false;
    // "+02:30" gives (2 * 60 + 30) * 60 = 9000 seconds, taken off the local time below to reach
    // UTC.
    offset = (oh * 60 + om) * 60 * (s[i] == '-' ? -1 : 1);
    i += 6;
  } else {
    return false;
  }
  if (i != s.size()) return false;
  const DateTimeRec dt{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                       static_cast<std::uint16_t>(day),  static_cast<std::uint16_t>(hour),
                       static_cast<std::uint16_t>(min),  static_cast<std::uint16_t>(sec)};
  epoch = UnixSeconds(dt) - offset;
  return true;
}

// One unreadable entry fails the whole listing, and entries may then hold those before it, so use
// them only on true. An empty array is a good listing with no entries.
bool ParseListing(std::string_view text, std::vector<RemoteEntry>& entries) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array()) return false;
  entries.clear();
  for (const json& e : j) {
    RemoteEntry entry;
    if (!EntryOf(e, entry)) return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

// On false, entry may be partly filled.
bool ParseEntry(std::string_view text, RemoteEntry& entry) {
  const json j = json::parse(text, nullptr, false);
  return !j.is_discarded() && EntryOf(j, entry);
}

// The leading hex digits count only when a space or the end of the text follows: "error" stops at
// its first "r" and gives an empty result, which callers treat as failure. Lower case lets the
// off-site check compare digests as plain strings.
std::string HashsumDigest(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == 0 || (end < text.size() && text[end] != ' ')) return {};
  std::string hex(text.substr(0, end));
  for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return hex;
}
