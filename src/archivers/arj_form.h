// SPDX-License-Identifier: MIT
// arj_form.h: how arj is handed the files it is to take from one directory.
//
// arj reads the whole directory again for every name it is given, so the
// names of a directory of n files cost it n * n entries read, while its own
// pattern "*" costs one reading. "*" takes every entry but subdirectories and
// FIFOs; an entry left out is then excluded by its whole host path
// ("-x/bbs/Logs/Sysop.Log"), which arj matches against that one path of that
// directory, case and all. Where an exclusion could match more than its own
// entry, or nothing, the names are kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/host_files.h"

// The most entries excluded in one directory. Each exclusion is compared with
// every entry: 1,000 of them over 6,000 entries cost arj 270 ms more than "*"
// alone, where the 5,000 names taken would cost it 16 s.
inline constexpr std::size_t ArjMaxExclusions = 1000;

struct ArjForm {
  bool Pattern = false;                // "*" of the directory instead of the names
  std::vector<std::string> Excluded;   // with Pattern: the entry names to leave out
};

// A name arj excludes exactly, by its whole path, when that path is
// dir + "/" + name: none of arj's wildcard characters ("*", "?", "[", "]"),
// no "\\" (arj reads it as a path separator), no control character, no
// leading "!" (arj's list file), and not empty.
bool ArjExcludesExactly(std::string_view name);

// The form for the files taken (their names) from the host directory dir,
// whose entries are entries; archive is the name of the archive arj writes
// when it lies in dir, "" when not. "*" when at least two are taken, every
// one of them is an entry, and every other entry is a subdirectory, a FIFO
// or an exclusion written exactly: at most ArjMaxExclusions and no more than
// the names taken, each accepted by ArjExcludesExactly and none equal to
// another entry's name but for case. The archive is excluded too, present
// or not: arj may create it before it reads the directory. Otherwise the
// names (Pattern false), as for a dir holding a wildcard character.
// exclusions false allows "*" only where nothing needs excluding.
ArjForm ChooseArjForm(std::string_view dir, const std::vector<dos::HostEntry>& entries,
                      const std::unordered_set<std::string>& taken, std::string_view archive, bool exclusions);
