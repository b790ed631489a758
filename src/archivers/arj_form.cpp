// SPDX-License-Identifier: MIT
// arj_form.cpp: "*" with exclusions, or the names, for arj.
#include "archivers/arj_form.h"

#include <algorithm>
#include <unordered_map>

namespace {

// arj's wildcard characters, and the separator it reads in a DOS path.
constexpr std::string_view ArjSpecial = "*?[]\\";

bool HasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

bool ArjExcludesExactly(std::string_view name) {
  return !name.empty() && name.front() != '!' && name.find_first_of(ArjSpecial) == std::string_view::npos &&
         !HasControl(name);
}

ArjForm ChooseArjForm(std::string_view dir, const std::vector<dos::HostEntry>& entries,
                      const std::unordered_set<std::string>& taken, std::string_view archive, bool exclusions) {
  ArjForm names;  // the fallback
  if (taken.size() < 2 || dir.find_first_of(ArjSpecial) != std::string_view::npos || HasControl(dir)) return names;
  ArjForm form{true, {}};
  std::size_t seen = 0;
  bool archiveListed = false;
  // How many entries share each name but for case.
  std::unordered_map<std::string, std::size_t> folded;
  folded.reserve(entries.size() + 1);
  for (const dos::HostEntry& e : entries) ++folded[AsciiLower(e.Name)];
  for (const dos::HostEntry& e : entries) {
    if (taken.count(e.Name)) {
      ++seen;
      continue;
    }
    if (e.Kind == dos::HostEntryKind::Directory || e.Kind == dos::HostEntryKind::Fifo) continue;
    if (e.Name == archive) archiveListed = true;
    form.Excluded.push_back(e.Name);
  }
  if (seen != taken.size()) return names;  // a file taken is gone: the names say so
  if (!archive.empty() && !archiveListed) {
    ++folded[AsciiLower(archive)];
    form.Excluded.emplace_back(archive);
  }
  if (form.Excluded.empty()) return form;
  if (!exclusions || form.Excluded.size() > ArjMaxExclusions || form.Excluded.size() > taken.size()) return names;
  for (const std::string& x : form.Excluded)
    if (!ArjExcludesExactly(x) || folded[AsciiLower(x)] > 1) return names;
  return form;
}
