// SPDX-License-Identifier: MIT
// Tests of the archiver table: the four rows exactly as stored, blanks
// included, and the row look-up that never goes outside 1..4.
#include <gtest/gtest.h>

#include <string>

#include "config/archiver_table.h"
#include "config/backup_config.h"

namespace {

// Plain literals, kept apart from the table's own string type so that the expected text does not
// pass through the code under test.
struct Row {
  const char* Name;
  const char* Extension;
  const char* Program;
  const char* Switches;
};

// The order matters, since the configuration stores an archiver as its row number, counted from 1.
// Names are padded with blanks to 10 characters and extensions to 4.
constexpr Row Expected[ArchiverCount] = {
    {"Zip       ", "Zip ", "PkZip.Exe", "-ex"},
    {"Arj       ", "Arj ", "Arj.Exe", "a -e"},
    {"Lha       ", "Lzh ", "Lha.Exe", "a"},
    {"Rar       ", "Rar ", "Rar.Exe", "a -m5"},
};

TEST(ArchiverTable, HoldsTheFourRowsExactly) {
  ArchiverTable table;
  std::memset(&table, 0x5A, sizeof table);  // every field must be set, none left over
  InitArchiverTable(table);
  // Row numbers start at 1 and the arrays at 0, hence n - 1 below.
  for (unsigned n = 1; n <= ArchiverCount; ++n) {
    SCOPED_TRACE(n);
    const ArchiverEntry& row = ArchiverRow(table, n);
    EXPECT_EQ(row.Name.View(), Expected[n - 1].Name);
    EXPECT_EQ(row.Extension.View(), Expected[n - 1].Extension);
    EXPECT_EQ(row.Program.View(), Expected[n - 1].Program);
    EXPECT_EQ(row.Switches.View(), Expected[n - 1].Switches);
    EXPECT_EQ(row.Name.Length(), 10u);
    EXPECT_EQ(row.Extension.Length(), 4u);
    // The look-up must return the table's own row, not a copy of it.
    EXPECT_EQ(&row, &table.Row[n - 1]);
  }
}

// 0 and 5 lie just outside the valid range, and the largest unsigned value shows that the check
// does not wrap. Each stop runs in a child process, so the loop goes on after it.
TEST(ArchiverTableDeathTest, RowOutsideOneToFourIsTheRangeCheckStop) {
  InitArchiverTable(Archivers);
  for (unsigned index : {0u, 5u, 255u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(ValidArchiverIndex(index));
    EXPECT_EXIT(ArchiverRow(Archivers, index), ::testing::ExitedWithCode(201), "Runtime error 201");
  }
}

// The check takes no argument and reads the row number from the global Config, which is why each
// value is stored there first.
TEST(ArchiverTableDeathTest, CheckArchiverIndexStopsABadRowOnly) {
  for (std::uint8_t index : {1, 2, 3, 4}) {
    Config.ArchiverIndex = index;
    CheckArchiverIndex();  // returns
  }
  for (std::uint8_t index : {0, 5, 200}) {
    SCOPED_TRACE(index);
    Config.ArchiverIndex = index;
    EXPECT_EXIT(CheckArchiverIndex(), ::testing::ExitedWithCode(201), "");
  }
}

}  // namespace
