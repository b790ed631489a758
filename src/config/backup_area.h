// SPDX-License-Identifier: MIT
// backup_area.h: the ten backup areas in their fixed order.
//
// Area n is also progress slot n on the run screen; slot 11 is the combined
// archive. Every list of areas (the run screen's labels, the area tails,
// the combined list, the deletion, the failure report) walks this table, so
// the order and the names live here only.
#pragma once

#include <cstdint>
#include <string_view>

enum class BackupArea : std::uint8_t {
  Main = 1, Data, File, Lang, Logs, Menu, Text, Msgs, Extra1, Extra2
};

constexpr int AreaCount = 10;
constexpr int HostAreaCount = 8;   // Main..Msgs, switched by Config.AreaEnabled
constexpr std::uint8_t CombinedSlot = 11;

struct AreaInfo {
  std::string_view Stem;    // archive name stem, "Main." ...
  std::string_view Label;   // the run screen's label
  std::uint8_t LabelCol, Row;   // where the label stands
};

// Areas 1..10; index 0 is area 1.
inline constexpr AreaInfo Areas[AreaCount] = {
    {"Main.", "Main Directory", 19, 8},    {"Data.", "Data Directory", 19, 9},
    {"File.", "File Directory", 19, 10},   {"Lang.", "Lang Directory", 19, 11},
    {"Logs.", "Logs Directory", 19, 12},   {"Menu.", "Menu Directory", 48, 8},
    {"Text.", "Text Directory", 48, 9},    {"Msgs.", "Message Directory", 48, 10},
    {"Extra1.", "Extra Directory 1", 48, 11}, {"Extra2.", "Extra Directory 2", 48, 12},
};

// Area n (1..10).
constexpr const AreaInfo& Area(int n) { return Areas[n - 1]; }
