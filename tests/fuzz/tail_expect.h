// SPDX-License-Identifier: MIT
// tail_expect.h: the command tails as the record layout says they must be,
// built independently with std::string, for the fuzz targets to hold the
// program's tails against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backup/archiver_run.h"
#include "config/backup_area.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/host_config.h"
#include "fuzz_support.h"

namespace fuzz {

inline std::string Str(std::string_view s) { return std::string(s); }

inline std::string TrimBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::vector<std::string> SwitchWords(std::string_view switches) {
  std::vector<std::string> words;
  std::string word;
  for (char c : switches) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

inline std::string AreaDir(const BackupConfig& c, const HostConfig& h, int area) {
  switch (area) {
    case 1: return Str(c.HostPath.View());
    case 2: return Str(h.DataPath.View());
    case 3: return Str(h.FilePath.View());
    case 4: return Str(h.LangPath.View());
    case 5: return Str(h.LogsPath.View());
    case 6: return Str(h.MenuPath.View());
    case 7: return Str(h.TextPath.View());
    case 8: return Str(h.MsgsPath.View());
    case 9: return Str(c.ExtraPath1.View());
    default: return Str(c.ExtraPath2.View());
  }
}

// The tail's text and arguments must be exactly these.
inline void ExpectTail(const CommandTail& tail, const std::string& text,
                       const std::vector<std::string>& args, const char* what) {
  if (tail.Text.View() != text) Fail(what);
  if (tail.Count != static_cast<int>(args.size())) Fail(what);
  for (std::size_t i = 0; i < args.size(); ++i)
    if (tail.Arg[i].View() != args[i]) Fail(what);
}

// Area n's tail: switches, blank, backup path, stem, extension, directory
// and mask, never cut; the archive and the file pattern one
// argument each.
inline void ExpectAreaTail(const CommandTail& tail, const BackupConfig& c, const HostConfig& h,
                           const ArchiverEntry& row, int area) {
  std::string archive = Str(c.BackupPath.View()) + Str(Area(area).Stem) + Str(row.Extension.View());
  std::string files = AreaDir(c, h, area) +
                      (area <= HostAreaCount ? Str(c.AreaMask[area - 1].View()) : std::string("*.*"));
  std::vector<std::string> args = SwitchWords(row.Switches.View());
  args.push_back(TrimBlanks(archive));
  if (!files.empty()) args.push_back(files);
  ExpectTail(tail, Str(row.Switches.View()) + " " + archive + files, args, "area tail");
}

}  // namespace fuzz
