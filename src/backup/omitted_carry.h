// SPDX-License-Identifier: MIT
// omitted_carry.h: the last backed-up copy of each file an area's new
// archive had to leave out, added to that archive from the previous
// combined archive, so that a file the archiver cannot read tonight stays
// restorable from the newest backup.
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_outcome.h"
#include "backup/child_runner.h"
#include "config/archiver_table.h"

// Where the copies come from and go.
struct OmittedCarry {
  std::string Previous;       // the previous combined archive (DOS path); empty when none
  std::string AreaMember;     // the area archive's name in it, "Data.Zip" (any case matches)
  std::string Archive;        // the area's new archive (DOS path), read back good
  std::string WorkDir;        // a DOS directory where private directories may be made
  std::string ArchiverPath;   // Config.ArchiverPath
  const ArchiverEntry* Row = nullptr;
};

// For each file of slot.Omitted but those whose names a restore could not
// give back: when the previous combined archive's copy of the area holds
// it, the reader extracts it (its time as the archive held it) into a
// private directory, the archiver adds it to carry.Archive, and the archive
// is read back: tested good, listing each added file with its size. Each
// added file is marked Carried with its copy's time, and named in a
// warning. True when nothing was to be carried or all of it was; false
// when the archive must not be used (the caller fails the area, whose whole
// previous copy is then carried).
bool CarryOmittedFiles(ChildRunner& runner, const OmittedCarry& carry, std::string_view label, SlotReport& slot);
