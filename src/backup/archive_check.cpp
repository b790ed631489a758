// SPDX-License-Identifier: MIT
// archive_check.cpp: the listing compared with the scan. The files are
// indexed by their names without case, so an area of many thousand files
// costs one search per member, and the members need not be kept.
#include "backup/archive_check.h"

#include <algorithm>

#include "platform/text.h"

namespace {

// Names in order with letters taken without case: names that differ only
// in case lie side by side.
bool UpperLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

}  // namespace

ListingMatcher::ListingMatcher(const ScannedFiles& scanned) : scanned_(scanned), listed_(scanned.size()) {
  byName_.resize(scanned.size());
  for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = static_cast<std::uint32_t>(i);
  // A directory's scan comes in name order, which this order only coarsens:
  // then the index is the scan's own order and needs no sort.
  const auto less = [&](std::uint32_t a, std::uint32_t b) { return UpperLess(scanned_.Name(a), scanned_.Name(b)); };
  if (!std::is_sorted(byName_.begin(), byName_.end(), less)) std::stable_sort(byName_.begin(), byName_.end(), less);
}

void ListingMatcher::Listed(const ArchiveMember& member) {
  if (member.IsDir) return;
  // Archivers mostly store the files in the order they were handed them:
  // the place after the last one found is tried before a search.
  auto it = byName_.begin() + static_cast<std::ptrdiff_t>(next_);
  const bool inOrder = next_ < byName_.size() && SameText(scanned_.Name(*it), member.Name) &&
                       (it == byName_.begin() || !SameText(scanned_.Name(*(it - 1)), member.Name));
  if (!inOrder)
    it = std::lower_bound(byName_.begin(), byName_.end(), member.Name,
                          [&](std::uint32_t i, std::string_view name) { return UpperLess(scanned_.Name(i), name); });
  for (; it != byName_.end() && SameText(scanned_.Name(*it), member.Name); ++it)
    if (scanned_.Stamp(*it).Size == member.Size) listed_[*it] = true;
  next_ = static_cast<std::size_t>(it - byName_.begin());
}

ListingCheck ListingMatcher::Check(const StampNow& now) const {
  ListingCheck check;
  for (std::size_t i = 0; i < scanned_.size(); ++i) {
    if (listed_[i]) continue;
    const std::string name(scanned_.Name(i));
    const std::optional<dos::FileStamp> stamp = now(name);
    if (stamp && *stamp == scanned_.Stamp(i))
      check.Missing.push_back(name);
    else
      check.Changed.push_back(name);
  }
  return check;
}

ListingCheck CheckListing(const ScannedFiles& scanned, const std::vector<ArchiveMember>& members,
                          const StampNow& now) {
  ListingMatcher matcher(scanned);
  for (const ArchiveMember& m : members) matcher.Listed(m);
  return matcher.Check(now);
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
