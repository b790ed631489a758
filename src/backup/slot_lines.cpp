// SPDX-License-Identifier: MIT
// slot_lines.cpp: each slot's outcome as a report line, written as the
// steps go.
//
// The figures are those of the outcome: the files the scan handed to the
// archiver and their bytes, and the size of the archive that was read
// back; nothing is counted twice or guessed.
#include "backup/slot_lines.h"

#include "config/backup_area.h"
#include "backup/left_out_text.h"
#include "backup/report_text.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/cp437.h"
#include "platform/dos_path_explain.h"
#include "platform/path_helpers.h"
#include "platform/text.h"

namespace {

// ", 2 files left out" after an area's figures, when any are.
std::string LeftOutText(const SlotReport& slot) {
  // Omitted holds the files sorted out before the archiver ran, so this text stands beside the
  // slot's file count. With nothing omitted it is empty, and callers can append it without a test.
  return slot.Omitted.empty() ? std::string() : ", " + FilesText(slot.Omitted.size()) + " left out";
}

// Every area number other than Extra1 yields ExtraPath2, so a caller must first make sure that
// area is one of the extra paths; WriteAreaLine does so by comparing with HostAreaCount. The
// reference points into config and lasts only as long as it does.
const LString<80>& ExtraPath(const BackupConfig& config, int area) {
  return area == static_cast<int>(BackupArea::Extra1) ? config.ExtraPath1 : config.ExtraPath2;
}

// Shared by the area lines and the combined line. The archiver's last lines follow one by one,
// indented by four blanks and also of kind Failure, so that they read as belonging to the head
// line above them.
void WriteFailed(const std::string& head, const SlotReport& slot, std::string_view program) {
  RunLine(LineKind::Failure, head + ": FAILED: " + SlotCause(slot, program));  // the cause names its detail
  for (const std::string& line : slot.Run.LastLines) RunLine(LineKind::Failure, "    " + line);
}

}  // namespace

// Done, Empty and Failed each write their line and return inside the switch; Skipped and None
// leave it for the extra path check at the end. outcome.Slot is indexed with area as it comes, so
// the caller must pass a valid slot number.
void WriteAreaLine(const BackupOutcome& outcome, const BackupConfig& config, int area) {
  if (crt::OnTerminal()) return;
  const SlotReport& slot = outcome.Slot[area];
  const std::string label(Area(area).Label);
  switch (slot.Result) {
    case SlotResult::Done:
      // A reused area also has the result Done, so the flag is tested first: nothing was packed
      // for it in this run, and the line must name the archive its copy came from.
      if (slot.Reused) {
        RunLine(LineKind::Info, label + ": " + FilesText(slot.Files) + ", " + SizeText(slot.Bytes) +
                                    " unchanged, archive " + SizeText(slot.ArchiveSize) + " reused from " +
                                    outcome.ReusedFrom);
        return;
      }
      RunLine(LineKind::Info, label + ": " + FilesText(slot.Files) + ", " + SizeText(slot.Bytes) + " read, archive " +
                                  SizeText(slot.ArchiveSize) + LeftOutText(slot));
      return;
    case SlotResult::Empty:
      RunLine(LineKind::Info, label + ": empty" + LeftOutText(slot));  // a copy carried over is named when it is
      return;
    case SlotResult::Failed:
      WriteFailed(label, slot, outcome.ArchiverProgram);
      return;
    case SlotResult::Skipped:
    case SlotResult::None:
      break;
  }
  // Only an area that was skipped or never given a result gets here. For an extra path, one that
  // is set but has no directory behind it is a likely mistake in the configuration and becomes a
  // warning; an unset path is simply skipped.
  if (area > HostAreaCount) {
    const LString<80>& path = ExtraPath(config, area);
    if (!path.Empty() && !DirExists(path.View())) {
      // Extra paths are numbered from 1 in the text: the first area after the host areas is Extra
      // Path 1.
      const int n = area - HostAreaCount;
      RunLine(LineKind::Warning, "Extra Path " + std::to_string(n) + " " + std::string(path.View()) +
                                     " does not exist (" + dos::ExplainDosPath(path.View()).Text() + ")");
      return;
    }
  }
  RunLine(LineKind::Info, label + ": skipped");
}

// The order of the tests matters. A held back archive is also Failed, and a reused one is also
// Done, so each special case must come before its general one or its own wording would never be
// written.
void WriteCombinedLine(const BackupOutcome& outcome) {
  if (crt::OnTerminal()) return;
  const SlotReport& slot = outcome.Slot[CombinedSlot];
  const std::string head = "Archiving " + cp437::NameToUtf8(outcome.CombinedName);
  if (slot.Result == SlotResult::Failed && slot.Cause == FailCause::HeldBack) {
    RunLine(LineKind::Warning, head + ": kept as it was, not replaced by an incomplete backup");
  } else if (slot.Result == SlotResult::Failed) {
    WriteFailed(head, slot, outcome.ArchiverProgram);
  } else if (slot.Result == SlotResult::Done && slot.Reused) {
    RunLine(LineKind::Info, head + ": kept as it stands, no area changed since it was made and read back, " +
                                SizeText(slot.ArchiveSize));
  } else if (slot.Result == SlotResult::Done) {
    RunLine(LineKind::Info, head + ": done, " + SizeText(slot.ArchiveSize));
  } else {
    // Reached by every result other than Failed and Done.
    RunLine(LineKind::Info, head + ": nothing to pack");
  }
}

// Works on a copy of found and takes out each covered directory that lies directly in hostDir.
// With hostDir "/bbs" and covered "/bbs/data/", the trimmed path splits at its last slash into
// "/bbs", which matches, and "data", which is taken out. Paths are compared as text, so both sides
// must spell the parent alike.
LeftOut UncoveredSubdirs(std::string_view hostDir, const LeftOut& found, const std::vector<std::string>& covered) {
  // Closing slashes go, since the parent cut from a covered path has none; a lone "/" stays, or
  // the root would become an empty string.
  std::string_view parent = hostDir;
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  LeftOut subdirs = found;
  for (std::string_view dir : covered) {
    while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
    const std::size_t cut = dir.rfind('/');
    // For a directory right under the root the last slash is at 0, and the parent is then "/"
    // itself rather than an empty string.
    if (cut == std::string_view::npos || dir.substr(0, cut == 0 ? 1 : cut) != parent) continue;
    const dos::PathReport there = dos::ExplainHostPath(dir);
    // A covered directory that does not exist was never counted by the scan; lowering Count for it
    // would hide another subdirectory that really is left out.
    if (there.State != dos::PathState::Exists || !there.IsDir) continue;  // not among the scan's
    const std::string name(dir.substr(cut + 1));
    // Count is the full total while First holds only the first names, so Count drops even when the
    // name is not found in First.
    if (subdirs.Count > 0) --subdirs.Count;
    for (auto it = subdirs.First.begin(); it != subdirs.First.end(); ++it)
      if (*it == name) {
        subdirs.First.erase(it);
        break;
      }
  }
  return subdirs;
}

// Each kind of omission gets its own warning, and a kind with a count of zero writes nothing.
// declined silences only the subdirectory warning; links, unreadable directories, special files
// and unshown names are still reported.
void WarnLeftOut(std::string_view label, std::string_view hostDir, const AreaScan& scan,
                 const std::vector<std::string>& covered, bool declined) {
  const std::string where = std::string(label) + " (" + std::string(hostDir) + "): ";
  if (scan.DirLinks.Count > 0)
    RunLine(LineKind::Warning, where + std::to_string(scan.DirLinks.Count) +
                                   (scan.DirLinks.Count == 1 ? " link to a directory is" : " links to directories are") +
                                   (scan.DirLinks.Count == 1 ? " not followed, what it leads to is" : " not followed, what they lead to is") +
                                   " not included: " + scan.DirLinks.Shown());
  if (scan.Unreadable.Count > 0)
    RunLine(LineKind::Warning, where + std::to_string(scan.Unreadable.Count) +
                                   (scan.Unreadable.Count == 1 ? " subdirectory" : " subdirectories") +
                                   " could not be read, the files in " +
                                   (scan.Unreadable.Count == 1 ? "it" : "them") + " are not included: " +
                                   scan.Unreadable.Shown());
  // The subdirectories that other areas back up are not left out.
  const LeftOut subdirs = declined ? LeftOut{} : UncoveredSubdirs(hostDir, scan.Subdirs, covered);
  // Tested after the covered directories are taken out, so an area whose subdirectories are all
  // backed up as other areas gives no warning.
  if (subdirs.Count > 0)
    RunLine(LineKind::Warning,
            where + std::to_string(subdirs.Count) +
                (subdirs.Count == 1 ? " subdirectory is" : " subdirectories are") +
                " not included: " + subdirs.Shown());
  if (scan.Special.Count > 0)
    RunLine(LineKind::Warning,
            where + std::to_string(scan.Special.Count) +
                (scan.Special.Count == 1 ? " special file (FIFO, socket, device or dangling link) is"
                                         : " special files (FIFOs, sockets, devices, dangling links) are") +
                " not included: " + scan.Special.Shown());
  if (scan.Unshown.Count > 0) RunLine(LineKind::Warning, where + UnshownText(scan.Unshown));
}

std::string UnshownText(const LeftOut& unshown) {
  if (unshown.Count == 0) return {};
  std::string names;
  // First may hold fewer names than Named, so both bounds are needed.
  for (std::size_t i = 0; i < unshown.First.size() && i < LeftOut::Named; ++i)
    names += (i ? ", " : "") + ShownName(unshown.First[i]);
  // The dots depend on the full count, not on the names at hand: they tell the reader that more
  // files are affected than are listed.
  if (static_cast<std::size_t>(unshown.Count) > LeftOut::Named) names += ", ...";
  return std::to_string(unshown.Count) +
         (unshown.Count == 1 ? " file name holds characters code page 437 cannot show: the file is backed up as it"
                               " is, but no DOS program sees it: "
                             : " file names hold characters code page 437 cannot show: the files are backed up as"
                               " they are, but no DOS program sees them: ") +
         names;
}
