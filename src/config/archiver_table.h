// SPDX-License-Identifier: MIT
// archiver_table.h: the four archivers the program can drive.
#pragma once

#include <cstdint>

#include "platform/lstring.h"

struct ArchiverEntry {
  LString<10> Name;       // shown by the editor, blank-padded to 10
  LString<4> Extension;   // three letters and a blank: the blank is part of it
  LString<12> Program;    // DOS program file, joined to Config.ArchiverPath
  LString<20> Switches;   // first in every command tail
};

constexpr int ArchiverCount = 4;

// Rows 1..4: ZIP, ARJ, LHA, RAR. Row[0] is row 1.
struct ArchiverTable {
  ArchiverEntry Row[ArchiverCount];
};

extern ArchiverTable Archivers;

void InitArchiverTable(ArchiverTable& table);

// True for a row number 1..4; anything else must never index the table.
inline bool ValidArchiverIndex(unsigned index) { return index >= 1 && index <= ArchiverCount; }

// Row `index` looked up against 1..4; outside that range the process ends
// through the range-check stop (run-time error 201).
const ArchiverEntry& ArchiverRow(const ArchiverTable& table, unsigned index);

// Before a backup run uses Config.ArchiverIndex: outside 1..4 (a damaged or
// foreign "QmBackup.Cfg") the process ends with a notice and exit code 201.
void CheckArchiverIndex();
