// SPDX-License-Identifier: MIT
// list_run_test.cpp: the plain table of --list. The listings themselves,
// against the reader, are a whole-program test.
#include "run/list_run.h"

#include <gtest/gtest.h>

namespace {

TEST(ListRunTest, AlignedRows) {
  const std::vector<std::vector<std::string>> rows = {
      {"Name", "Bytes", "Areas"}, {"QMB-1224.Zip", "653", "Main Data"}, {"QMBackup.Zip", "12345678", ""}};
  EXPECT_EQ(AlignedRows(rows, {1}), (std::vector<std::string>{"Name             Bytes  Areas",
                                                              "QMB-1224.Zip       653  Main Data",
                                                              "QMBackup.Zip  12345678"}));
  EXPECT_EQ(AlignedRows(rows, {}).front(), "Name          Bytes     Areas");
  EXPECT_TRUE(AlignedRows({}, {}).empty());
  // A short row: its missing cells are left out, no blanks at its end.
  EXPECT_EQ(AlignedRows({{"a", "bbb"}, {"cc"}}, {}), (std::vector<std::string>{"a   bbb", "cc"}));
}

}  // namespace
