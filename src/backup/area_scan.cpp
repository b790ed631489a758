// SPDX-License-Identifier: MIT
// area_scan.cpp: an area seen through the same DOS view, wildcard rules and
// name order as the bridges see it, so that the files counted here are the
// files the archiver is handed.
#include "backup/area_scan.h"

#include <algorithm>

#include "config/backup_area.h"
#include "platform/cp437.h"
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

void ScannedFiles::Reserve(std::size_t count, std::size_t nameBytes) {
  records_.reserve(count);
  names_.reserve(nameBytes + count);
}

void ScannedFiles::Add(std::string_view name, const dos::FileStamp& stamp) {
  records_.push_back(Record{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(name.size()), stamp});
  names_.append(name);
  names_.push_back('\0');
}

namespace {

// Sorts the scan's entries into what is packed and what is left out.
struct AreaVisitor : dos::ScanVisitor {
  AreaScan& Scan;
  const std::vector<std::string>& Exclude;
  std::string dosName_;  // room for a name's DOS form
  AreaVisitor(AreaScan& scan, const std::vector<std::string>& exclude) : Scan(scan), Exclude(exclude) {}
  bool IsExcluded(std::string_view name) const {
    for (const std::string& x : Exclude)
      if (dos::HostNameMatch(x, name)) return true;
    return false;
  }
  void Matched(std::size_t count, std::size_t nameBytes) override { Scan.Files.Reserve(count, nameBytes); }
  void Entry(std::string_view name, dos::EntryKind kind, const dos::FileStamp& stamp) override {
    switch (kind) {
      case dos::EntryKind::Directory:
        if (IsExcluded(name)) Scan.Own.Add(name);  // a run's work directory
        else Scan.Subdirs.Add(name);
        return;
      case dos::EntryKind::Special:
      case dos::EntryKind::DanglingLink: Scan.Special.Add(name); return;
      case dos::EntryKind::File: break;
    }
    if (IsExcluded(name)) {
      Scan.Own.Add(name);
      return;
    }
    Scan.Bytes += stamp.Size;
    Scan.Files.Add(name, stamp);
    if (!cp437::IsAscii(name) && !cp437::NameFromUtf8(name, dosName_)) Scan.Unshown.Add(name);
  }
};

// The tree's entries sorted the same way, with its bounds.
struct TreeAreaVisitor : dos::TreeVisitor {
  AreaScan& Scan;
  const std::vector<std::string>& Exclude;
  const TreeBounds& Bounds;
  std::string dosName_;  // room for a name's DOS form
  TreeAreaVisitor(AreaScan& scan, const std::vector<std::string>& exclude, const TreeBounds& bounds)
      : Scan(scan), Exclude(exclude), Bounds(bounds) {}
  static bool AtTop(std::string_view name) { return name.find('/') == std::string_view::npos; }
  void Entry(std::string_view name, dos::EntryKind kind, const dos::FileStamp& stamp) override {
    if (kind != dos::EntryKind::File) {
      Scan.Special.Add(name);
      return;
    }
    if (AtTop(name))
      for (const std::string& x : Exclude)
        if (dos::HostNameMatch(x, name)) {
          Scan.Own.Add(name);
          return;
        }
    Scan.Bytes += stamp.Size;
    Scan.Files.Add(name, stamp);
    if (!AtTop(name)) ++Scan.FilesBelow;
    if (!cp437::IsAscii(name) && !cp437::NameFromUtf8(name, dosName_)) Scan.Unshown.Add(name);
  }
  bool Enter(std::string_view name, const dos::DirId& id) override {
    bool leave = std::find(Bounds.LeaveOut.begin(), Bounds.LeaveOut.end(), id) != Bounds.LeaveOut.end();
    if (AtTop(name))
      for (const std::string& x : Bounds.OwnDirs) leave = leave || dos::HostNameMatch(x, name);
    if (leave) {
      Scan.Covered.Add(name);
      return false;
    }
    ++Scan.SubdirsIncluded;
    return true;
  }
  void LinkToDirectory(std::string_view name) override { Scan.DirLinks.Add(name); }
  void Unreadable(std::string_view name, int) override { Scan.Unreadable.Add(name); }
};

// A directory text always ends in a separator; one that does not (a
// damaged record) still names a directory, never a name pattern in the
// current one.
std::string AreaPattern(std::string_view dir, std::string_view mask) {
  std::string pattern(dir);
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' && pattern.back() != ':') pattern += '\\';
  pattern += mask;
  return pattern;
}

}  // namespace

AreaScan ScanAreaTree(std::string_view dir, std::string_view mask, const std::vector<std::string>& exclude,
                      const TreeBounds& bounds) {
  AreaScan scan;
  scan.Tree = true;
  TreeAreaVisitor visitor(scan, exclude, bounds);
  scan.Error = dos::ScanTree(AreaPattern(dir, mask), visitor);
  if (scan.Error != 0) scan.Files = ScannedFiles{};
  return scan;
}

AreaScan ScanArea(std::string_view dir, std::string_view mask, const std::vector<std::string>& exclude) {
  AreaScan scan;
  const std::string pattern = AreaPattern(dir, mask);
  AreaVisitor visitor(scan, exclude);
  scan.Error = dos::ScanDirectory(pattern, visitor);
  if (scan.Error != 0) scan.Files = ScannedFiles{};
  return scan;
}
