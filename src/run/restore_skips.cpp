// SPDX-License-Identifier: MIT
// restore_skips.cpp: the members a restore leaves out, counted and said.
//
// The reasons are the clauses the restore's warnings use ("Skipped ...:
// it is a symbolic link"); the closing line counts them with a noun each,
// so that a sysop sees at the end, not only scrolled past, that the restore
// did not give back everything the archive holds.
#include "run/restore_skips.h"

#include <algorithm>
#include <map>

#include "backup/child_runner.h"
#include "backup/reader_cause.h"
#include "backup/restorable_name.h"
#include "config/backup_names.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_temp.h"
#include "platform/path_helpers.h"
#include "platform/process_exit.h"

namespace {

// Each reason's noun, one and many. The clauses of RefusedMemberName and
// UnsafeMemberReason are looked up by their words; a unit test holds every
// reason they give to a row here.
struct ReasonNoun {
  std::string_view Reason, One, Many;
};
constexpr ReasonNoun Nouns[] = {
    {"it is a symbolic link", "symbolic link", "symbolic links"},
    {"its name is absolute", "absolute name", "absolute names"},
    {"its name climbs out of the folder with \"..\"", "name that climbs out with \"..\"",
     "names that climb out with \"..\""},
    {"it has no name", "member without a name", "members without a name"},
    {"its name holds a control character", "name with a control character", "names with a control character"},
    {NoAreaArchiveReason, "member that is no area archive", "members that are no area archives"},
    {StoredAgainReason, "second copy of a name", "second copies of names"},
};

// The private directory an area archive is looked into, removed on every
// way out (Ctrl-C included).
LString<255> LookTemp{};
dos::ExitProcFn PreviousExitProc = nullptr;

void RemoveLookTemp() {
  dos::SetExitProc(PreviousExitProc);
  if (!LookTemp.Empty()) dos::RemoveTree(LookTemp.View());
  LookTemp.Assign("");
}

}  // namespace

const char* UnsafeMemberReason(const ArchiveMember& member) {
  if (member.IsLink) return "it is a symbolic link";
  return RefusedMemberName(member.Name);
}

std::string_view AreaFolderOf(std::string_view memberName) {
  const int area = AreaOfAnyArchiveName(memberName);
  return area == 0 ? std::string_view{} : AreaBaseName(area);
}

std::string_view SkippedMemberReason(const ArchiveMember& member, bool combined) {
  if (const char* unsafe = UnsafeMemberReason(member)) return unsafe;
  if (member.IsDir) return {};
  if (combined && AreaFolderOf(member.Name).empty()) return NoAreaArchiveReason;
  return {};
}

void AddSkippedMembers(const std::vector<ArchiveMember>& listing, bool combined,
                       const std::function<bool(const ArchiveMember&)>& count, std::string_view prefix,
                       std::vector<SkippedMember>& skipped) {
  std::map<std::string_view, int> seen;
  for (const ArchiveMember& m : listing) {
    if (count && !count(m)) continue;
    const std::string_view reason = SkippedMemberReason(m, combined);
    if (!reason.empty()) {
      skipped.push_back({std::string(prefix) + m.Name, reason});
      continue;
    }
    if (!m.IsDir && ++seen[m.Name] > 1) skipped.push_back({std::string(prefix) + m.Name, StoredAgainReason});
  }
}

std::string SkippedNoun(std::string_view reason, std::size_t count) {
  for (const ReasonNoun& n : Nouns)
    if (n.Reason == reason) return std::to_string(count) + " " + std::string(count == 1 ? n.One : n.Many);
  return std::to_string(count) + (count == 1 ? " member (" : " members (") + std::string(reason) + ")";
}

std::string SkippedReasons(const std::vector<SkippedMember>& skipped) {
  if (skipped.empty()) return {};
  std::vector<std::pair<std::string_view, std::size_t>> byReason;
  for (const SkippedMember& s : skipped) {
    auto it = std::find_if(byReason.begin(), byReason.end(), [&](const auto& r) { return r.first == s.Reason; });
    if (it == byReason.end()) byReason.emplace_back(s.Reason, 1);
    else ++it->second;
  }
  std::stable_sort(byReason.begin(), byReason.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (std::size_t i = 0; i < byReason.size(); ++i) {
    if (i != 0) text += ", ";
    text += SkippedNoun(byReason[i].first, byReason[i].second);
  }
  return text;
}

bool SkippedByRestore(std::string_view archive, std::vector<SkippedMember>& skipped, std::string& cause,
                      std::vector<ArchiveMember>& members) {
  ReaderRun run = ListArchive(HostChildRunner(), archive, members);
  if (!run.Good()) {
    cause = ReaderCause(run);
    return false;
  }
  AddSkippedMembers(members, true, {}, {}, skipped);
  // The area archives a restore opens: the first member of each name that
  // it writes.
  std::vector<std::string> areas;
  for (const ArchiveMember& m : members)
    if (SkippedMemberReason(m, true).empty() && !m.IsDir &&
        std::find(areas.begin(), areas.end(), m.Name) == areas.end())
      areas.push_back(m.Name);
  if (areas.empty()) return true;
  if (dos::MakeSystemTempDir("qmb-check.", LookTemp) != dos::Ok) {
    LookTemp.Assign("");
    cause = "no private directory can be made in the system's temporary directory to look into its area archives";
    return false;
  }
  PreviousExitProc = dos::GetExitProc();
  dos::SetExitProc(RemoveLookTemp);
  bool whole = true;
  for (const std::string& area : areas) {
    LString<255> inner = LookTemp;
    inner.Append('\\');
    inner.Append(area);
    std::vector<ArchiveMember> files;
    run = ExtractArchive(HostChildRunner(), archive, LookTemp.View(), {area});
    if (run.Good() && (!FileAt(inner.View()) || dos::IsLink(inner.View()))) {
      cause = area + " did not come out as a file";
      whole = false;
      break;
    }
    if (run.Good()) run = ListArchive(HostChildRunner(), inner.View(), files);
    if (FileExists(inner.View()) || dos::IsLink(inner.View())) dos::EraseFile(inner.View());
    if (!run.Good()) {
      cause = area + ": " + ReaderCause(run);
      whole = false;
      break;
    }
    AddSkippedMembers(files, false, {}, area + ": ", skipped);
  }
  RemoveLookTemp();
  return whole;
}
