// SPDX-License-Identifier: MIT
// area_scan.cpp: an area seen through the same DOS view, wildcard rules and
// name order as the bridges see it, so that the files counted here are the
// files the archiver is handed.
#include "backup/area_scan.h"

#include "backup/backup_area.h"
#include "platform/dos_fs.h"

void LeftOut::Add(std::string_view name) {
  ++Count;
  if (First.size() < Kept) First.emplace_back(name);
}

std::string LeftOut::Shown() const {
  std::string text;
  for (std::size_t i = 0; i < First.size() && i < Named; ++i) text += (i ? ", " : "") + First[i];
  if (static_cast<std::size_t>(Count) > Named || static_cast<std::size_t>(Count) > First.size())
    text += text.empty() ? "..." : ", ...";
  return text;
}

AreaScan ScanArea(std::string_view dir, std::string_view mask, const std::vector<std::string>& exclude) {
  AreaScan scan;
  // A directory text always ends in a separator; one that does not (a
  // damaged record) still names a directory, never a name pattern in the
  // current one.
  std::string pattern(dir);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
  pattern += mask;
  std::vector<dos::ScanEntry> entries;
  scan.Error = dos::ScanDirectory(pattern, entries);
  if (scan.Error != 0) return scan;
  for (dos::ScanEntry& e : entries) {
    bool own = false;
    for (const std::string& x : exclude) own = own || dos::WildcardMatch(x, e.Name);
    switch (e.Kind) {
      case dos::EntryKind::Directory: scan.Subdirs.Add(e.Name); break;
      case dos::EntryKind::Special:
      case dos::EntryKind::DanglingLink: scan.Special.Add(e.Name); break;
      case dos::EntryKind::File:
        if (own) {
          scan.Own.Add(e.Name);
        } else {
          scan.Bytes += e.Stamp.Size;
          scan.Files.push_back(ScannedFile{std::move(e.Name), e.Stamp});
        }
        break;
    }
  }
  return scan;
}

std::vector<std::string> OwnFilePatterns(std::string_view ext, std::string_view baseName) {
  std::vector<std::string> patterns;
  const std::string dotExt = "." + std::string(ext);
  for (const AreaInfo& a : Areas) patterns.push_back(std::string(a.Stem) + std::string(ext));
  if (!baseName.empty()) patterns.push_back(std::string(baseName) + dotExt);
  patterns.push_back("QMBackup" + dotExt);
  patterns.push_back("QMB-????" + dotExt);
  patterns.push_back("Qmb.New.*");
  patterns.push_back("QmBackup.Lck");
  return patterns;
}
