// SPDX-License-Identifier: MIT
// previous_copy.cpp: extracted beside the work directory's own archives,
// never over them: the copy lands in a private directory first and is
// moved into place only once it came out whole.
#include "backup/previous_copy.h"

#include "backup/report_text.h"
#include "config/backup_names.h"
#include "platform/dos_fs.h"
#include "platform/dos_temp.h"
#include "platform/dos_entry.h"
#include "platform/path_helpers.h"
#include "platform/text.h"

// The loop does not stop at a match, so of "Data.Zip" and "DATA.ZIP" the later one listed wins.
// The result points into members and lasts only as long as that vector is unchanged.
const ArchiveMember* FindAreaCopy(const std::vector<ArchiveMember>& members, std::string_view name) {
  const ArchiveMember* copy = nullptr;
  for (const ArchiveMember& m : members)
    if (!m.IsDir && !m.IsLink && SameText(m.Name, name)) copy = &m;
  return copy;
}

// A usable copy is looked for first, so a directory of the same name beside it is not reported.
std::string_view RefusedAreaCopy(const std::vector<ArchiveMember>& members, std::string_view name) {
  if (FindAreaCopy(members, name)) return {};
  std::string_view why;
  for (const ArchiveMember& m : members)
    if (SameText(m.Name, name)) why = m.IsLink ? "a symbolic link" : "a directory";
  return why;
}

// Each step runs only while trouble is empty, so the first failure is the one reported, and the
// cleanup at the end is reached either way.
std::string CopyFromPrevious(ChildRunner& runner, std::string_view previous, const ArchiveMember& member,
                             std::string_view workDir, std::string_view name, bool test,
                             std::optional<std::int64_t> heldNs) {
  LString<255> work{};
  std::string trouble;
  if (dos::MakeTempDir(workDir, CarryDirPrefix, work) != 0) trouble = "no private directory could be made for it";
  const std::string extracted = std::string(work.View()) + "\\" + member.Name;
  if (trouble.empty()) {
    const ReaderRun got = ExtractArchive(runner, previous, work.View(), {member.Name});
    if (!got.Good()) trouble = ReaderTrouble(got);
  }
  if (trouble.empty() && test) {
    const ReaderRun tested = TestArchive(runner, extracted);
    if (!tested.Good()) trouble = "the copy failed its test: " + ReaderTrouble(tested);
  }
  // The time is set before the move, so the file already bears it when it appears under its final
  // name.
  if (trouble.empty() && heldNs) dos::SetFileTimeNs(extracted, *heldNs);
  // No separator is added here, which is why workDir must end in its backslash.
  const std::string target = std::string(workDir) + std::string(name);
  if (trouble.empty() && dos::RenameFile(extracted, target) != 0) trouble = "it could not be moved into place";
  if (!work.Empty()) dos::RemoveTempDir(work.View());
  // On any trouble, a file at target is erased, even if the move was never tried; name must
  // therefore not belong to a file the caller wants kept.
  if (!trouble.empty() && FileExists(target)) dos::EraseFile(target);
  return trouble;
}
