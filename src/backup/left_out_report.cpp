// SPDX-License-Identifier: MIT
// left_out_report.cpp: the files a made backup left out, in words a sysop
// can act on. Each cause calls for its own remedy (a permission, a
// rename, another archiver), so each is named for what it is.
#include "backup/left_out_report.h"

#include <cstdio>

#include "config/backup_area.h"
#include "console/run_output.h"

namespace {

// Each file's lines are its own, even where two read alike.
void Line(std::string_view text) { WriteReportLine(LineKind::Warning, text); }

const char* AdviceFor(OmitCause cause) {
  switch (cause) {
    case OmitCause::Unreadable:
      return "Let the user qmbackup runs as read the files named (chmod, chown), or run it as one who may.";
    case OmitCause::NameNotRestored:
      return "Rename the files named: a restore could not give them back under their names.";
    case OmitCause::TooLarge:
      return "Back that area up with zip (-A ZIP, or the archiver in qmbackup -C): it stores files of 4 GB and more.";
  }
  return "";
}

constexpr int CauseCount = 3;

}  // namespace

namespace {

// The length of the well-formed UTF-8 sequence at the start of s, 0 when
// it is none (a stray or cut byte, an overlong form).
std::size_t Utf8Length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  const auto b1 = static_cast<unsigned char>(s[1]);
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90) ||
      (b0 == 0xED && b1 >= 0xA0))
    return 0;
  return n;
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  for (std::size_t i = 0; i < name.size();) {
    const auto ch = static_cast<unsigned char>(name[i]);
    std::size_t n = ch < 0x80 ? (ch < 0x20 || ch == 0x7F ? 0 : 1) : Utf8Length(name.substr(i));
    if (n == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      shown += hex;
      ++i;
    } else {
      shown.append(name.substr(i, n));
      i += n;
    }
  }
  return shown;
}

std::string OmitCauseText(const OmittedFile& file, std::string_view program) {
  switch (file.Cause) {
    case OmitCause::Unreadable: return "this user may not read it (permission denied)";
    case OmitCause::NameNotRestored: return file.Note;
    case OmitCause::TooLarge:
      return "it is 4 GB or larger, which " + (program.empty() ? std::string("the archiver") : std::string(program)) +
             "'s archives cannot hold";
  }
  return {};
}

void WarnOmitted(std::string_view label, const OmittedFile& file, std::string_view program) {
  RunLine(LineKind::Warning, std::string(label) + ": " + ShownName(file.Name) + " is left out: " +
                                 OmitCauseText(file, program));
}

void ReportLeftOutFiles(const BackupOutcome& outcome) {
  if (outcome.OmittedCount() == 0) return;
  bool advice[CauseCount] = {};
  Line("");
  Line("Files left out of the backup:");
  for (int area = 1; area <= AreaCount; ++area) {
    const SlotReport& slot = outcome.Slot[area];
    for (const OmittedFile& f : slot.Omitted) {
      Line("  " + std::string(Area(area).Label) + ": " + ShownName(f.Name) + ": " +
           OmitCauseText(f, outcome.ArchiverProgram));
      if (f.Carried)
        Line("    its copy of " + (f.CarriedDate.empty() ? std::string("the previous backup") : f.CarriedDate) +
             " is kept in the area's new archive");
      else if (slot.Carried)
        Line("    the area's copy of " + slot.CarriedDate + " is carried over whole");
      else
        Line("    no earlier copy of it is kept in this backup");
      advice[static_cast<int>(f.Cause)] = true;
    }
  }
  Line("What to do:");
  for (int c = 0; c < CauseCount; ++c)
    if (advice[c]) Line("  " + std::string(AdviceFor(static_cast<OmitCause>(c))));
}
