// SPDX-License-Identifier: MIT
// fuzz_config_file.cpp: any bytes as "QmBackup.Cfg".
//
// The file is read with LoadConfig as a backup run reads it, then checked
// and used as a run uses it: the archiver row check, which areas are
// archived, the base name, and the command tails of every area and of the
// combined archive for each archiver row (as -A would choose it). Bytes past
// the record, when there are any, stand for the host's record (zeros where
// they run out), since the loader ignores them.
//
// Properties: a file shorter than the record ends the process and leaves
// Config untouched; a longer one is taken byte for byte; a row outside 1..4
// stops the run; every tail holds each of its parts whole, and the archiver
// gets the archive and each file pattern as one argument.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "backup/area_archiving.h"
#include "backup/combined_archive.h"
#include "backup/run_screen.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "config/host_config.h"
#include "fuzz_support.h"
#include "runtime/globals.h"
#include "tail_expect.h"

namespace {

void CheckCombinedTail(const ArchiverEntry& row) {
  const std::string ext = fuzz::Str(row.Extension.View());
  const std::string archive = fuzz::Str(Config.BackupPath.View()) + TempArchiveName(ArchiveExt(row));
  CommandTail tail = CombinedTail(Config, row, archive);

  // The archive's name with the blank of the table's extension, then one.
  std::string text = fuzz::Str(row.Switches.View()) + " " + archive + "  ";
  std::vector<std::string> args = fuzz::SwitchWords(row.Switches.View());
  args.push_back(fuzz::TrimBlanks(archive));
  for (int area = 1; area <= HostAreaCount; ++area) {
    if (!Config.AreaEnabled[area - 1]) continue;
    text += fuzz::Str(Area(area).Stem) + ext + " ";
    args.push_back(fuzz::Str(Area(area).Stem) + fuzz::TrimBlanks(ext));
  }
  // The scratch directory holds no extra area archive.
  fuzz::ExpectTail(tail, text, args, "combined tail");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  InitArchiverTable(Archivers);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratchFile("QmBackup.Cfg", data, size);
  std::memset(&Config, 0xA5, sizeof Config);
  const BackupConfig before = Config;

  const bool halted = fuzz::Halts([] { LoadConfig("QmBackup.Cfg"); });
  if (size < sizeof(BackupConfig)) {
    if (!halted) fuzz::Fail("a short file was taken as a record");
    if (std::memcmp(&Config, &before, sizeof Config) != 0) fuzz::Fail("a short file changed Config");
    return 0;
  }
  if (halted) fuzz::Fail("a whole record was refused");
  if (std::memcmp(&Config, data, sizeof Config) != 0) fuzz::Fail("Config is not the file's record");

  HostConfig host{};
  std::memcpy(&host, data + sizeof Config, std::min(sizeof host, size - sizeof Config));

  for (int area = 1; area <= AreaCount; ++area) {
    const bool enabled = AreaIsEnabled(Config, area);
    if (area <= HostAreaCount && enabled != (Config.AreaEnabled[area - 1] != 0))
      fuzz::Fail("a host area's flag was not followed");
    if (area == 9 && enabled && Config.ExtraPath1.Empty()) fuzz::Fail("an empty extra path is archived");
    if (area == 10 && enabled && Config.ExtraPath2.Empty()) fuzz::Fail("an empty extra path is archived");
  }
  for (unsigned index = 1; index <= ArchiverCount; ++index) {
    const ArchiverEntry& row = ArchiverRow(Archivers, index);
    for (int area = 1; area <= AreaCount; ++area)
      fuzz::ExpectAreaTail(AreaTail(Config, host, row, area, Config.BackupPath.View()), Config, host, row, area);
    CheckCombinedTail(row);
  }

  const bool rowRefused = fuzz::Halts([] { CheckArchiverIndex(); });
  if (rowRefused == ValidArchiverIndex(Config.ArchiverIndex)) fuzz::Fail("the archiver row check");
  if (rowRefused) return 0;

  // The program's own base names pass its own check.
  OverrideName.Clear();
  PrepareRunScreen();
  if (BaseNameProblem(BaseName.View()) != nullptr) fuzz::Fail("the program's base name is refused");
  const std::string_view name = BaseName.View();
  if (Config.DatedBackups ? name.size() != 8 || name.substr(0, 4) != "QMB-" ||
                                name.find_first_not_of("0123456789", 4) != std::string_view::npos
                          : name != "QMBackup")
    fuzz::Fail("the base name");
  return 0;
}
