// area_archiving.cpp: the first half of a backup, one archive per area.
//
// The archiver runs in the directory that was current when the run started;
// the archive path is as absolute as Config.BackupPath is. A run that was
// not found, could not start, exited non-zero or was killed is marked as
// failed rather than done, so the end of the run can say so, and whatever
// it left of its archive is removed: a half-written area archive must not
// be packed as if it were whole. A run that ends before its clean-up
// (Ctrl-C, SIGTERM, a run-time error stop) removes the area archives on its
// way out through an exit procedure, as the clean-up would have.
#include "backup/area_archiving.h"

#include "backup/archive_names.h"
#include "backup/backup_area.h"
#include "backup/backup_dir.h"
#include "backup/run_screen.h"
#include "console/multitasker.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"
#include "platform/process_exit.h"
#include "runtime/run_error.h"

namespace {

// The area's directory: the host's home for Main, a field of the host's
// record for the other host areas, the extra paths for the last two.
std::string_view AreaDirectory(const BackupConfig& config, const HostConfig& hostCfg, int area) {
  switch (static_cast<BackupArea>(area)) {
    case BackupArea::Main: return config.HostPath.View();
    case BackupArea::Data: return hostCfg.DataPath.View();
    case BackupArea::File: return hostCfg.FilePath.View();
    case BackupArea::Lang: return hostCfg.LangPath.View();
    case BackupArea::Logs: return hostCfg.LogsPath.View();
    case BackupArea::Menu: return hostCfg.MenuPath.View();
    case BackupArea::Text: return hostCfg.TextPath.View();
    case BackupArea::Msgs: return hostCfg.MsgsPath.View();
    case BackupArea::Extra1: return config.ExtraPath1.View();
    case BackupArea::Extra2: return config.ExtraPath2.View();
  }
  return {};
}

std::string_view AreaMask(const BackupConfig& config, int area) {
  return area <= HostAreaCount ? config.AreaMask[area - 1].View() : std::string_view("*.*");
}

// Where this run's area archives are, for the exit procedure: the backup
// directory as a full DOS path, and the row's extension.
LString<255> AreaArchiveDir;
LString<4> AreaArchiveExt;
dos::ExitProcFn PreviousExitProc;
bool ExitProcInstalled;

void EraseAreaArchive(std::string_view dir, std::string_view stem, std::string_view ext) {
  LString<255> name{};
  name.Assign(dir);
  name.Append(stem);
  name.Append(ArgOf(ext));
  if (FileExists(name.View())) dos::EraseFile(name.View());  // best effort at the end
}

void AreaArchivesExitProc() {
  for (const AreaInfo& a : Areas) EraseAreaArchive(AreaArchiveDir.View(), a.Stem, AreaArchiveExt.View());
  ExitProcInstalled = false;
  dos::SetExitProc(PreviousExitProc);
}

void GuardAreaArchives(const BackupConfig& config, std::string_view ext) {
  // The archiver takes a relative backup path from the current directory.
  AreaArchiveDir = InCurrentDir(config.BackupPath.View());
  AreaArchiveExt.Assign(ext);
  if (ExitProcInstalled) return;
  PreviousExitProc = dos::GetExitProc();
  dos::SetExitProc(AreaArchivesExitProc);
  ExitProcInstalled = true;
}

}  // namespace

bool AreaIsEnabled(const BackupConfig& config, int area) {
  if (area >= 1 && area <= HostAreaCount) return config.AreaEnabled[area - 1] != 0;
  const LString<80>& extra = area == static_cast<int>(BackupArea::Extra1) ? config.ExtraPath1
                                                                          : config.ExtraPath2;
  return area <= AreaCount && !extra.Empty() && DirExists(extra.View());
}

CommandTail AreaTail(const BackupConfig& config, const HostConfig& hostCfg,
                     const ArchiverEntry& row, int area) {
  LString<255> archive{};
  archive.Assign(config.BackupPath.View());
  archive.Append(Area(area).Stem);
  archive.Append(row.Extension.View());
  LString<255> files{};
  files.Assign(AreaDirectory(config, hostCfg, area));
  files.Append(AreaMask(config, area));

  CommandTail tail{};
  tail.Text.Assign(row.Switches.View());
  tail.Text.Append(' ');
  tail.Text.Append(archive.View());
  tail.Text.Append(files.View());
  tail.AddSwitches(row.Switches.View());
  tail.AddArg(ArgOf(archive.View()));
  if (!files.Empty()) tail.AddArg(files.View());
  return tail;
}

void ArchiveAreas(const BackupConfig& config, const HostConfig& hostCfg,
                  const ArchiverTable& archivers, BackupOutcome& outcome) {
  if (!DirExists(config.BackupPath.View())) MakeBackupPath(config.BackupPath.View());
  const ArchiverEntry& row = ArchiverRow(archivers, config.ArchiverIndex);
  LString<12> program = row.Program;
  GuardAreaArchives(config, row.Extension.View());
  for (int area = 1; area <= AreaCount; ++area) {
    const std::uint8_t slot = static_cast<std::uint8_t>(area);
    if (AreaIsEnabled(config, area)) {
      MarkArea(slot, SlotState::Busy);
      CommandTail tail = AreaTail(config, hostCfg, row, area);
      const ChildRun run = RunArchiver(program.View(), tail);
      if (run.Succeeded()) {
        MarkArea(slot, SlotState::Done);
      } else {
        outcome.Fail(slot, run);
        EraseAreaArchive(AreaArchiveDir.View(), Area(area).Stem, row.Extension.View());
        MarkArea(slot, SlotState::Failed);
      }
    } else {
      MarkArea(slot, SlotState::Skipped);
    }
    ReleaseTimeslice();
  }
}
