// SPDX-License-Identifier: MIT
// archive_argument.cpp: the one rule for an archive typed on the command
// line, shared by --check and --list.
#include "run/archive_argument.h"

#include <string>

#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"

LString<255> ArchiveOfArgument(std::string_view typed, std::string_view backupDir) {
  LString<255> path{};
  // Typed in UTF-8; a DOS path is code page 437 (a character no DOS name
  // holds stands as "?", which names nothing).
  std::string dosTyped;
  cp437::NameFromUtf8(typed, dosTyped);
  if (typed.size() >= 2 && typed[1] == ':') {
    path.Assign(dosTyped);
    return path;
  }
  if (typed.find('/') == std::string_view::npos && typed.find('\\') == std::string_view::npos && !backupDir.empty()) {
    path.Assign(backupDir);
    path.Append(dosTyped);
    if (dos::ExplainDosPath(path.View()).State == dos::PathState::Exists) return path;
  }
  if (!dos::MapHostPath(typed, path)) path.Assign(dosTyped);
  return path;
}
