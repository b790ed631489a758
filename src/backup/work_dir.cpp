// SPDX-License-Identifier: MIT
// work_dir.cpp: the run's work directory, its exit procedure, and the
// removal of what killed runs left.
//
// The directory's path is the one piece of state the exit procedure needs,
// and so lives at file scope.
#include "backup/work_dir.h"

#include "config/backup_names.h"
#include "console/run_output.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_scan.h"
#include "platform/dos_temp.h"
#include "platform/path_helpers.h"
#include "platform/process_exit.h"
#include "platform/text.h"

namespace {

LString<255> WorkDir;              // full DOS path, closing backslash; empty when none
dos::ExitProcFn PreviousExitProc;  // the chain below ours while installed
bool ExitProcInstalled;

void RemoveNow() {
  if (WorkDir.Empty()) return;
  dos::RemoveTree(WorkDir.View());  // best effort: a later run removes what stays
  WorkDir.Clear();
}

void WorkDirExitProc() {
  RemoveNow();
  ExitProcInstalled = false;
  dos::SetExitProc(PreviousExitProc);
}

bool IsOwnDirName(std::string_view name) {
  for (std::string_view prefix : {WorkDirPrefix, CarryDirPrefix})
    if (name.size() > prefix.size() && SameText(name.substr(0, prefix.size()), prefix)) return true;
  return false;
}

}  // namespace

std::vector<std::string> FindLeftovers(std::string_view backupDir) {
  std::vector<std::string> found;
  std::vector<dos::ScanEntry> entries;
  if (dos::ScanDirectory(std::string(backupDir) + "*.*", entries) != 0) return found;
  for (const dos::ScanEntry& e : entries) {
    if (e.Kind != dos::EntryKind::Directory || !IsOwnDirName(e.Name)) continue;
    if (dos::ProbeTempDir(std::string(backupDir) + e.Name) == dos::Ok) found.push_back(e.Name);
  }
  return found;
}

void RemoveLeftovers(std::string_view backupDir) {
  for (const std::string& name : FindLeftovers(backupDir)) {
    const std::string path = std::string(backupDir) + name;
    if (dos::RemoveTree(path) == dos::Ok)
      RunLine(LineKind::Info, "Removed " + HostPathText(path) + ", left by a run that was stopped before its clean-up");
    else
      RunLine(LineKind::Warning, "Could not remove all of " + HostPathText(path) +
                                     ", left by a run that was stopped before its clean-up; remove it by hand");
  }
}

int MakeWorkDir(std::string_view backupDir, LString<255>& made) {
  made.Clear();
  LString<255> dir{};
  if (int err = dos::MakeTempDir(backupDir, WorkDirPrefix, dir)) return err;
  WorkDir = dir;
  WorkDir.Append('\\');
  if (!ExitProcInstalled) {
    PreviousExitProc = dos::GetExitProc();
    dos::SetExitProc(WorkDirExitProc);
    ExitProcInstalled = true;
  }
  if (int err = dos::HoldTempDir(dir.View())) {
    RemoveNow();
    return err;
  }
  made = WorkDir;
  return dos::Ok;
}

void RemoveWorkDir() {
  RemoveNow();
  // Leave the chain when nothing was installed above us; otherwise our
  // procedure stays, harmless with no directory to remove.
  if (ExitProcInstalled && dos::GetExitProc() == WorkDirExitProc) {
    dos::SetExitProc(PreviousExitProc);
    ExitProcInstalled = false;
  }
}
