// SPDX-License-Identifier: MIT
// omitted_carry.cpp: the previous copies of files left out, carried into
// the new area archive. The copies pass through the reader (which needs
// none of the archivers) and are packed by the area's own archiver, so the
// area archive stays of one format and one maker.
#include "backup/omitted_carry.h"

#include <vector>

#include "backup/archive_reader.h"
#include "backup/archiver_run.h"
#include "backup/left_out_text.h"
#include "backup/member_times.h"
#include "backup/report_text.h"
#include "config/backup_names.h"
#include "console/run_output.h"
#include "platform/dos_entry.h"
#include "platform/dos_fs.h"
#include "platform/dos_scan.h"
#include "platform/dos_temp.h"
#include "platform/path_helpers.h"
#include "platform/text.h"

namespace {

// The member of members stored as name: its exact name first, else one
// that differs only in case (LHA lowers names); null when none.
const ArchiveMember* MemberNamed(const std::vector<ArchiveMember>& members, std::string_view name) {
  const ArchiveMember* nearly = nullptr;
  for (const ArchiveMember& m : members) {
    if (m.IsDir || m.IsLink) continue;
    if (m.Name == name) return &m;
    if (!nearly && SameText(m.Name, name)) nearly = &m;
  }
  return nearly;
}

// Two private directories, removed however the carry ends.
struct CarryDirs {
  LString<255> Area{}, Files{};
  ~CarryDirs() {
    if (!Area.Empty()) dos::RemoveTempDir(Area.View());
    if (!Files.Empty()) dos::RemoveTempDir(Files.View());
  }
};

}  // namespace

bool CarryOmittedFiles(ChildRunner& runner, const OmittedCarry& carry, std::string_view label, SlotReport& slot) {
  bool wanted = false;
  for (const OmittedFile& f : slot.Omitted) wanted = wanted || f.Cause != OmitCause::NameNotRestored;
  if (!wanted || carry.Previous.empty() || !carry.Row) return true;

  std::vector<ArchiveMember> previousMembers;
  if (!ListArchive(runner, carry.Previous, previousMembers).Good()) return true;  // no usable copy to take from
  const ArchiveMember* areaCopy = MemberNamed(previousMembers, carry.AreaMember);
  if (!areaCopy) return true;

  CarryDirs dirs;
  if (dos::MakeTempDir(carry.WorkDir, CarryDirPrefix, dirs.Area) != 0) return false;
  if (!ExtractArchive(runner, carry.Previous, dirs.Area.View(), {areaCopy->Name}).Good()) return false;
  const std::string inner = std::string(dirs.Area.View()) + "\\" + areaCopy->Name;
  std::vector<ArchiveMember> innerMembers;
  if (!ListArchive(runner, inner, innerMembers).Good()) return true;  // the old copy is unreadable: none to carry

  // The copies to take, by their stored names, each with its omitted file.
  std::vector<std::string> names;
  std::vector<std::pair<OmittedFile*, const ArchiveMember*>> taken;
  for (OmittedFile& f : slot.Omitted) {
    if (f.Cause == OmitCause::NameNotRestored) continue;
    if (const ArchiveMember* m = MemberNamed(innerMembers, f.Name)) {
      names.push_back(m->Name);
      taken.emplace_back(&f, m);
    }
  }
  if (taken.empty()) return true;
  if (dos::MakeTempDir(carry.WorkDir, CarryDirPrefix, dirs.Files) != 0) return false;
  if (!ExtractArchive(runner, inner, dirs.Files.View(), names).Good()) return false;
  // Each copy keeps the time its archive gave it.
  std::vector<std::string> times;
  for (const auto& [file, member] : taken) {
    const std::optional<std::int64_t> held = MemberTime(inner, *member);
    if (held) dos::SetFileTimeNs(std::string(dirs.Files.View()) + "\\" + member->Name, *held);
    times.push_back(held ? StampText(*held) : std::string());
  }

  CommandTail tail{};
  const std::string files = std::string(dirs.Files.View()) + "\\*.*";
  tail.Text.Assign(carry.Row->Switches.View());
  tail.Text.Append(' ');
  tail.Text.Append(carry.Archive);
  tail.Text.Append(' ');
  tail.Text.Append(files);
  tail.AddSwitches(carry.Row->Switches.View());
  tail.AddArg(carry.Archive);
  tail.AddArg(files);
  LString<12> program = carry.Row->Program;
  const ChildRun run = RunArchiver(runner, carry.ArchiverPath, program.View(), tail);
  if (!run.Succeeded() || !TestArchive(runner, carry.Archive).Good()) return false;
  std::vector<ArchiveMember> now;
  if (!ListArchive(runner, carry.Archive, now).Good()) return false;
  for (const auto& [file, member] : taken) {
    const ArchiveMember* added = MemberNamed(now, member->Name);
    if (!added || added->Size != member->Size) return false;
  }

  for (std::size_t i = 0; i < taken.size(); ++i) {
    OmittedFile* file = taken[i].first;
    file->Carried = true;
    file->CarriedDate = times[i];
    RunLine(LineKind::Warning, std::string(label) + ": " + ShownName(file->Name) + ": its copy" +
                                   (times[i].empty() ? std::string() : " of " + times[i]) +
                                   " from " + HostPathText(carry.Previous) + " is kept in the new archive");
  }
  std::vector<dos::ScanEntry> self;
  if (dos::ScanDirectory(carry.Archive, self) == 0 && self.size() == 1) slot.ArchiveSize = self[0].Stamp.Size;
  return true;
}
