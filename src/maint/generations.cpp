// SPDX-License-Identifier: MIT
// generations.cpp: the count of archives the purge rule leaves, and its
// sentence. The suggestion for more nights uses a week, as a sysop might.
#include "maint/generations.h"

#include "config/backup_names.h"

namespace {

// Used when Days to Keep is 0, which as a suggestion would mean no purge at all; the sentence then
// offers 7 days and 8 nights.
constexpr std::uint8_t SuggestedDays = 7;

std::string Nights(unsigned n) { return std::to_string(n) + (n == 1 ? " night" : " nights"); }

}  // namespace

unsigned NightsKept(const KeptSettings& s) {
  // A given name wins even with Dated on.
  if (!s.GivenName.empty() || !s.Dated) return 1;
  // 0 means no limit here, not no backups. The sum is unsigned int, so 255 days give 256, not a
  // wrapped 0.
  return s.DaysToKeep == 0 ? 0 : s.DaysToKeep + 1u;
}

std::string KeptText(const KeptSettings& s) {
  const std::string ext(s.Extension);
  const std::string days = std::to_string(s.DaysToKeep);
  // The cases are tested in the order NightsKept uses, so sentence and count agree.
  if (!s.GivenName.empty())
    return "one: each run with -B " + std::string(s.GivenName) + " replaces " + std::string(s.GivenName) + "." + ext;
  if (!s.Dated) {
    std::string text = "one: each run replaces " + std::string(UsualBaseName) + "." + ext + "; Dated Backups on and Days to Keep " +
                       std::to_string(s.DaysToKeep != 0 ? s.DaysToKeep : SuggestedDays) + " would keep " +
                       Nights((s.DaysToKeep != 0 ? s.DaysToKeep : SuggestedDays) + 1u) + " (qmbackup -C)";
    if (s.DaysToKeep != 0) text += "; Days to Keep alone purges only dated archives";
    return text;
  }
  if (s.DaysToKeep == 0)
    return "no limit: Dated Backups on makes one " + std::string(DatedPrefix) + "MMDD." + ext +
           " a day and Days to Keep 0 purges none, until the disk is full (a day's name comes back a year later)";
  // Days to Keep is at least 1 here, so the count is 2 or more: 1 gives "2 nights" and "the 1 day
  // before".
  return Nights(NightsKept(s)) + ": Dated Backups on makes one " + std::string(DatedPrefix) + "MMDD." + ext + " a day and Days to Keep " + days +
         " keeps tonight's and those of the " + days + (s.DaysToKeep == 1 ? " day" : " days") +
         " before (older ones purged after a clean run)";
}
