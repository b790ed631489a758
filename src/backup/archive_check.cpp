// SPDX-License-Identifier: MIT
// archive_check.cpp: the listing compared with the scan. The members are
// indexed by their names in upper case, so an area of many thousand files
// costs one lookup per file.
#include "backup/archive_check.h"

#include <unordered_map>

#include "platform/text.h"

namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = AsciiUpper(c);
  return u;
}

}  // namespace

ListingCheck CheckListing(const std::vector<ScannedFile>& scanned,
                          const std::vector<ArchiveMember>& members, const StampNow& now) {
  std::unordered_multimap<std::string, std::uint64_t> listed;
  listed.reserve(members.size());
  for (const ArchiveMember& m : members)
    if (!m.IsDir) listed.emplace(Upper(m.Name), m.Size);
  ListingCheck check;
  for (const ScannedFile& f : scanned) {
    bool found = false;
    auto range = listed.equal_range(Upper(f.Name));
    for (auto it = range.first; it != range.second && !found; ++it) found = it->second == f.Stamp.Size;
    if (found) continue;
    const std::optional<dos::FileStamp> stamp = now(f.Name);
    if (stamp && *stamp == f.Stamp)
      check.Missing.push_back(f.Name);
    else
      check.Changed.push_back(f.Name);
  }
  return check;
}

std::string MissingText(const std::vector<std::string>& names) {
  std::string text = std::to_string(names.size());
  text += names.size() == 1 ? " file is missing from the archive: " : " files are missing from the archive: ";
  for (std::size_t i = 0; i < names.size() && i < 5; ++i) {
    if (i) text += ", ";
    text += names[i];
  }
  if (names.size() > 5) text += ", ...";
  return text;
}
