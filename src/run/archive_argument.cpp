// SPDX-License-Identifier: MIT
// archive_argument.cpp: the one rule for an archive typed on the command
// line, shared by --check and --list.
#include "run/archive_argument.h"

#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"

LString<255> ArchiveOfArgument(std::string_view typed, std::string_view backupDir) {
  LString<255> path{};
  if (typed.size() >= 2 && typed[1] == ':') {
    path.Assign(typed);
    return path;
  }
  if (typed.find('/') == std::string_view::npos && typed.find('\\') == std::string_view::npos && !backupDir.empty()) {
    path.Assign(backupDir);
    path.Append(typed);
    if (dos::ExplainDosPath(path.View()).State == dos::PathState::Exists) return path;
  }
  if (!dos::MapHostPath(typed, path)) path.Assign(typed);
  return path;
}
