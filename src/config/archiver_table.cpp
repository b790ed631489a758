// SPDX-License-Identifier: MIT
// archiver_table.cpp: the four built-in archiver rows and the guarded look-up
// by row number. A row number from the configuration record is untrusted: it is checked
// against 1..4 before any use, and never used as an index unchecked.
#include "config/archiver_table.h"

#include <cstdio>

#include "config/backup_config.h"
#include "config/record_file.h"
#include "platform/dos_error.h"
#include "runtime/run_error.h"

ArchiverTable Archivers;

namespace {

void SetRow(ArchiverEntry& row, const char* name, const char* extension, const char* program,
            const char* switches) {
  row.Name.Assign(name);
  row.Extension.Assign(extension);
  row.Program.Assign(program);
  row.Switches.Assign(switches);
}

}  // namespace

void InitArchiverTable(ArchiverTable& table) {
  // The blanks are part of the values: names pad to 10 for the editor, and
  // each extension's blank ends an archive name inside a command tail.
  SetRow(table.Row[0], "Zip       ", "Zip ", "PkZip.Exe", "-ex");
  SetRow(table.Row[1], "Arj       ", "Arj ", "Arj.Exe", "a -e");
  SetRow(table.Row[2], "Lha       ", "Lzh ", "Lha.Exe", "a");
  SetRow(table.Row[3], "Rar       ", "Rar ", "Rar.Exe", "a -m5");
}

const ArchiverEntry& ArchiverRow(const ArchiverTable& table, unsigned index) {
  if (!ValidArchiverIndex(index)) RunError(dos::RangeCheck);
  return table.Row[index - 1];
}

void CheckArchiverIndex() {
  if (ValidArchiverIndex(Config.ArchiverIndex)) return;
  char problem[96];
  std::snprintf(problem, sizeof problem,
                "%.*s names archiver %u, which is not one of 1 to 4.", static_cast<int>(ConfigFileName.size()),
                ConfigFileName.data(), static_cast<unsigned>(Config.ArchiverIndex));
  WriteFileNotice(problem, "Run QMBACKUP -C to choose one, or name one with -A ZIP, ARJ, LHA or RAR.");
  Halt(dos::RangeCheck);
}
