// SPDX-License-Identifier: MIT
// form_items.h: the items of the configuration form, one row each, and the
// rules by which an item's value is changed.
//
// The editor (-C) draws, moves and acts from these rows; --show-config and
// --set name the fields by the same rows and change them by the same rules,
// so the form and the command line cannot come to disagree about a field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "config/backup_config.h"

// What an item edits, and so how it is drawn and changed.
enum class ItemKind : std::uint8_t {
  Path,    // a directory of up to 80 characters, stored with a closing "\"
  Mask,    // a host area's file mask of up to 12 characters
  Number,  // the purge age, 0 to MaxDaysToKeep
  Switch,  // a byte, 0 off, anything else on
  Choice,  // the archiver row, 1 to ArchiverCount
};

inline constexpr unsigned MaxDaysToKeep = 30;
inline constexpr unsigned MaskLength = 12;
// The characters a path or mask field takes (code page 437).
inline constexpr std::uint8_t FirstTypedChar = 32, LastTypedChar = 175;

struct FormItem {
  std::string_view Label;   // as drawn, with its leading blanks and colon
  std::string_view Name;    // the field's name for --show-config and --set
  std::uint8_t LabelCol, ValueCol, Row;  // 1-based screen places
  ItemKind Kind;
  LString<80> BackupConfig::*Path;   // a Path's field
  std::uint8_t BackupConfig::*Byte;  // a Number's, Choice's or Switch's (not an area's)
  std::int8_t Area;                  // 0..7: the host area whose switch or mask this is
  std::uint8_t Up, Down, Left, Right;  // the index of the item each arrow key selects
};

// The items in the order they are drawn; index 0 is selected first, the
// last one by End and PgDn.
std::span<const FormItem> FormItems();

// The item's name: its own, or its label without the blanks before it and
// the colon after it ("Backup Path").
std::string_view ItemName(const FormItem& item);

// The item named name (as --set writes it, any case); nullptr for none.
const FormItem* FindFormItem(std::string_view name);

// The fields an item edits in config.
LString<80>& PathOf(const FormItem& item, BackupConfig& config);
LString<12>& MaskOf(const FormItem& item, BackupConfig& config);
std::uint8_t& ByteOf(const FormItem& item, BackupConfig& config);
const LString<80>& PathOf(const FormItem& item, const BackupConfig& config);
const LString<12>& MaskOf(const FormItem& item, const BackupConfig& config);
std::uint8_t ByteOf(const FormItem& item, const BackupConfig& config);

// The editor's rule for a typed path: stored as typed (cut at 80), with a
// closing backslash added when it has none and one more character fits.
void StorePath(LString<80>& path, std::string_view typed);

// Why a typed path (code page 437, at most 80 characters) cannot be
// stored, or empty when it can. Every path names a directory and is joined
// to a name or a mask as it stands, so it must end in a separator ("\" or
// "/"); StorePath adds one where it fits, and 80 characters without one
// leave no room: such a path is refused, never stored open. The reason is
// one line of at most 79 characters, without the item's name.
std::string PathRefusal(std::string_view typed);

// The archiver row after row (the editor's Space): the next, after the last
// the first; a row outside the table also gives the first.
std::uint8_t NextArchiver(std::uint8_t row);

// The item's value as --show-config prints it, in UTF-8: a path or mask as
// stored, the purge age as its number, a switch "on" or "off", the
// archiver's name ("Zip"; empty for a row outside the table).
std::string ShownValue(const FormItem& item, const BackupConfig& config);

// Changes the item's field in config to value (UTF-8) by the editor's
// rules, or leaves config as it was and returns why the value cannot be
// taken (one line). A path or mask takes only the characters the editor
// lets one type (code page 437, 32 to 175), a path no more than 80 and
// one PathRefusal does not refuse, the purge age 0 to 30 ("off"
// for 0), a switch on/off (yes/no, enabled/disabled, 1/0), the archiver a
// name of the archiver table in any case.
std::string SetItemValue(const FormItem& item, BackupConfig& config, std::string_view value);
