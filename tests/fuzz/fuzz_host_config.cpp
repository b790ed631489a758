// SPDX-License-Identifier: MIT
// fuzz_host_config.cpp: any bytes as the host's "Config.Qm".
//
// The file is read with LoadHostConfig from the Host Path of an otherwise
// default configuration, then its seven directories go into the command
// tails of every area for each archiver row.
//
// Properties: a file shorter than the record ends the process and leaves
// HostCfg untouched; a longer one is taken byte for byte; a directory field
// with any length byte and any characters reaches its tail whole, as one
// argument.
#include <cstdint>
#include <cstring>

#include "backup/area_archiving.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/host_config.h"
#include "fuzz_support.h"
#include "tail_expect.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  InitArchiverTable(Archivers);
  unsetenv("QUILLMAR");
  DefaultConfig();
  Config.HostPath.Assign(fuzz::ScratchDos());
  if (Config.HostPath.View() != fuzz::ScratchDos()) fuzz::Fail("the scratch directory's path is too long");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratchFile("Config.Qm", data, size);
  std::memset(&HostCfg, 0x5A, sizeof HostCfg);
  const HostConfig before = HostCfg;

  const bool halted = fuzz::Halts([] { LoadHostConfig(); });
  if (size < sizeof(HostConfig)) {
    if (!halted) fuzz::Fail("a short file was taken as a record");
    if (std::memcmp(&HostCfg, &before, sizeof HostCfg) != 0) fuzz::Fail("a short file changed HostCfg");
    return 0;
  }
  if (halted) fuzz::Fail("a whole record was refused");
  if (std::memcmp(&HostCfg, data, sizeof HostCfg) != 0) fuzz::Fail("HostCfg is not the file's record");

  for (unsigned index = 1; index <= ArchiverCount; ++index) {
    const ArchiverEntry& row = ArchiverRow(Archivers, index);
    for (int area = 1; area <= AreaCount; ++area)
      fuzz::ExpectAreaTail(AreaTail(Config, HostCfg, row, area, Config.BackupPath.View()), Config, HostCfg, row, area);
  }
  return 0;
}
