// SPDX-License-Identifier: MIT
// form_items.cpp: the rows of the configuration form and the rules of its
// values, shared by the editor and by --set.
//
// The left column holds the paths, the archiver and the switches; the right
// column the purge age and the eight masks, each mask on the row of its
// area's switch. Left and Right move between a switch and its mask; Up from
// the first mask and Down from the purge age land on Screen Fades, the item
// beside the purge age's empty neighbour, as they always have.
#include "config/form_items.h"

#include <array>

#include "config/archiver_table.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace {

// The items by index, for the neighbour columns.
enum Item : std::uint8_t {
  // The order carries meaning: a value is the item's index in Items, its distance from
  // FirstLeftRow for the left column, and the base for its neighbours. The eight switches and the
  // eight masks must each stay together and in area order, because the area number is found by
  // subtraction.
  HostPath, BackupPath, ArchiverPath, Archiver, Dated, Fades,
  MainOn, DataOn, FileOn, LangOn, LogsOn, MenuOn, TextOn, MsgsOn,
  Extra1, Extra2, Days,
  MainMask, DataMask, FileMask, LangMask, LogsMask, MenuMask, TextMask, MsgsMask,
};

// The sixteen left items take rows 9 to 24: HostPath (0) stands on row 9, Extra2 (15) on row 24.
// That leaves row 25 to the editor's notices and closing question.
constexpr std::uint8_t LeftLabelCol = 13, LeftValueCol = 29, FirstLeftRow = 9;
constexpr std::uint8_t RightLabelCol = 44, DaysValueCol = 59, MaskValueCol = 51;

// A left-column item; Up and Down go to the items before and after it.
constexpr FormItem Left(Item at, std::string_view label, ItemKind kind, LString<80> BackupConfig::*path,
                        std::uint8_t BackupConfig::*byte, std::int8_t area, Item right) {
  // HostPath is its own Up neighbour, so the selection stops at the top. Down is the next index,
  // which leads from Extra2 over to Days. Left stays on the item, as nothing stands further left.
  return {label, {}, LeftLabelCol, LeftValueCol, static_cast<std::uint8_t>(FirstLeftRow + at), kind, path,
          byte, area, static_cast<std::uint8_t>(at == HostPath ? at : at - 1),
          static_cast<std::uint8_t>(at + 1), at, right};
}
// A path has no byte and no area, and names itself as right neighbour, so the Right key leaves the
// selection where it is.
constexpr FormItem LeftPath(Item at, std::string_view label, LString<80> BackupConfig::*path) {
  return Left(at, label, ItemKind::Path, path, nullptr, -1, at);
}
constexpr FormItem AreaSwitch(Item at, std::string_view label) {
  // Counts from 0, as the index into AreaEnabled and AreaMask: LangOn (9) minus MainOn (6) is area
  // 3, and its right neighbour is MainMask (17) + 3 = LangMask (20). No member pointer is given
  // because ByteOf goes by the area.
  const auto area = static_cast<std::int8_t>(at - MainOn);
  return Left(at, label, ItemKind::Switch, nullptr, nullptr, area, static_cast<Item>(MainMask + area));
}
// The mask of host area n, on the row of its switch.
constexpr FormItem AreaMask(Item at, std::string_view name) {
  // LangMask (20) gives area 3 and beside 9, so it stands on row 9 + 9 = 18, the row of LangOn.
  // The Left key goes back to that switch.
  const auto area = static_cast<std::int8_t>(at - MainMask);
  const auto beside = static_cast<std::uint8_t>(MainOn + area);
  // All eight masks show the same label, so each brings a name of its own by which FindFormItem
  // can tell them apart. Down from the last mask stays there.
  return {"Mask:", name, RightLabelCol, MaskValueCol, static_cast<std::uint8_t>(FirstLeftRow + beside),
          ItemKind::Mask, nullptr, nullptr, area, static_cast<std::uint8_t>(at == MainMask ? Fades : at - 1),
          static_cast<std::uint8_t>(at == MsgsMask ? at : at + 1), beside, at};
}

// Entries must stand in the order of the enum, since the neighbour columns are plain indexes into
// this array. A new item needs its place in both and a new array size.
constexpr std::array<FormItem, 25> Items{{
    LeftPath(HostPath, "Quillmar Path:", &BackupConfig::HostPath),
    LeftPath(BackupPath, "  Backup Path:", &BackupConfig::BackupPath),
    LeftPath(ArchiverPath, "Archiver Path:", &BackupConfig::ArchiverPath),
    Left(Archiver, "     Archiver:", ItemKind::Choice, nullptr, &BackupConfig::ArchiverIndex, -1, Archiver),
    Left(Dated, "Dated Backups:", ItemKind::Switch, nullptr, &BackupConfig::DatedBackups, -1, Days),
    Left(Fades, " Screen Fades:", ItemKind::Switch, nullptr, &BackupConfig::ScreenFades, -1, Fades),
    AreaSwitch(MainOn, "  Backup Main:"),
    AreaSwitch(DataOn, "  Backup Data:"),
    AreaSwitch(FileOn, "  Backup File:"),
    AreaSwitch(LangOn, "  Backup Lang:"),
    AreaSwitch(LogsOn, "  Backup Logs:"),
    AreaSwitch(MenuOn, "  Backup Menu:"),
    AreaSwitch(TextOn, "  Backup Text:"),
    AreaSwitch(MsgsOn, "  Backup Msgs:"),
    LeftPath(Extra1, " Extra Path 1:", &BackupConfig::ExtraPath1),
    LeftPath(Extra2, " Extra Path 2:", &BackupConfig::ExtraPath2),
    {"Days to Keep:", {}, RightLabelCol, DaysValueCol, FirstLeftRow + Dated, ItemKind::Number, nullptr,
     &BackupConfig::DaysToKeep, -1, Extra2, Fades, Dated, Days},
    AreaMask(MainMask, "Main Mask"),
    AreaMask(DataMask, "Data Mask"),
    AreaMask(FileMask, "File Mask"),
    AreaMask(LangMask, "Lang Mask"),
    AreaMask(LogsMask, "Logs Mask"),
    AreaMask(MenuMask, "Menu Mask"),
    AreaMask(TextMask, "Text Mask"),
    AreaMask(MsgsMask, "Msgs Mask"),
}};

// Guards the two ends of the columns: an item put between Extra2 and Days, or a mask added after
// MsgsMask, stops the build here instead of misleading the arrow keys.
static_assert(Items[Extra2].Down == Days && Items[MsgsMask].Down == MsgsMask);

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// value (UTF-8) in code page 437 as the editor's key decoder turns typed
// characters into it; false with the reason when a character has no code
// the editor takes, or the bytes are no UTF-8.
bool TypedText(std::string_view value, std::string& typed, std::string& problem) {
  // On failure typed keeps the characters converted so far, so it may be used only after a true
  // result.
  typed.clear();
  for (std::size_t i = 0; i < value.size();) {
    const auto lead = static_cast<unsigned char>(value[i]);
    // Number of bytes that follow the lead byte, or -1 for a byte that cannot start a character:
    // 80..C1 and F5..FF.
    const int extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                    : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    // The last following byte stands at i + extra and must lie inside the value; a character cut
    // off at the end is refused before it is read.
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= value.size())) {
      problem = "the value is not UTF-8 text";
      return false;
    }
    // The mask keeps the lead byte's payload: 1F, 0F or 07 for one, two or three following bytes.
    // For C3 A9, C3 gives 3, and the loop adds six bits: 3 * 64 + 29 hex = E9.
    std::uint32_t codePoint = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(value[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        problem = "the value is not UTF-8 text";
        return false;
      }
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const std::string_view character = value.substr(i, static_cast<std::size_t>(extra) + 1);
    i += static_cast<std::size_t>(extra) + 1;
    // ASCII has the same codes in code page 437 and skips the lookup. Both ways pass the range
    // test below, so --set accepts no character that the editor's path and mask fields would
    // refuse.
    const int code = codePoint < 0x80 ? static_cast<int>(codePoint) : cp437::FromUnicode(codePoint);
    if (code < int{FirstTypedChar} || code > int{LastTypedChar}) {
      // A control character is described rather than quoted, as it would not be readable in the
      // message.
      problem = codePoint < 0x20 || codePoint == 0x7F ? "the value holds a control character"
                                                      : Quoted(character) + " cannot be typed in the editor";
      return false;
    }
    // One byte for each character, so the length checks of the callers count characters and not
    // UTF-8 bytes.
    typed.push_back(static_cast<char>(code));
  }
  return true;
}

bool IsWord(std::string_view value, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words)
    if (SameText(value, word)) return true;
  return false;
}

std::string Utf8Of(std::string_view stored) {
  std::string text;
  for (char ch : stored) text.append(cp437::ToUtf8(static_cast<std::uint8_t>(ch)));
  return text;
}

}  // namespace

// Hands out the one constant array, so an item's address identifies it; the editor finds the
// selected item by comparing addresses.
std::span<const FormItem> FormItems() { return Items; }

// Labels are padded and punctuated for the screen: "  Backup Path:" becomes "Backup Path". The
// view points into constant text and needs no copy.
std::string_view ItemName(const FormItem& item) {
  if (!item.Name.empty()) return item.Name;
  std::string_view label = item.Label;
  label.remove_prefix(label.find_first_not_of(' '));
  if (!label.empty() && label.back() == ':') label.remove_suffix(1);
  return label;
}

const FormItem* FindFormItem(std::string_view name) {
  for (const FormItem& item : Items)
    if (SameText(ItemName(item), name)) return &item;
  return nullptr;
}

// Only for items of kind Path; the others hold a null member pointer here.
LString<80>& PathOf(const FormItem& item, BackupConfig& config) { return config.*item.Path; }
// Needs an item with an area, 0..7; an Area of -1 would index outside the array.
LString<12>& MaskOf(const FormItem& item, BackupConfig& config) { return config.AreaMask[item.Area]; }
std::uint8_t& ByteOf(const FormItem& item, BackupConfig& config) {
  // The area is tested first because area switches carry no Byte pointer. The items without an
  // area, such as Dated or Days, name their byte.
  return item.Area >= 0 ? config.AreaEnabled[item.Area] : config.*item.Byte;
}
const LString<80>& PathOf(const FormItem& item, const BackupConfig& config) { return config.*item.Path; }
const LString<12>& MaskOf(const FormItem& item, const BackupConfig& config) { return config.AreaMask[item.Area]; }
std::uint8_t ByteOf(const FormItem& item, const BackupConfig& config) {
  return item.Area >= 0 ? config.AreaEnabled[item.Area] : config.*item.Byte;
}

void StorePath(LString<80>& path, std::string_view typed) {
  path.Assign(typed);
  // An empty path stays empty instead of turning into "\". A text of 79 characters still gets its
  // backslash as the 80th; a full one is stored as it is, which is why callers ask PathRefusal
  // first.
  if (!path.Empty() && path.Last() != '\\' && path.Length() < LString<80>::Capacity) path.Append('\\');
}

std::string PathRefusal(std::string_view typed) {
  // The length test comes first and so keeps back() away from an empty text. Up to 79 characters
  // there is room for the backslash; at 80 the path must already end in a separator.
  if (typed.size() < LString<80>::Capacity || typed.back() == '\\' || typed.back() == '/') return {};
  return "no room for the closing \\ in 80 characters; end the path in \\ or shorten it";
}

std::uint8_t NextArchiver(std::uint8_t row) {
  // Steps 1, 2, 3, 4 and back to 1. A row outside the table, such as 0 or 200, also goes to 1,
  // which repairs a damaged setting.
  return row >= 1 && row < ArchiverCount ? static_cast<std::uint8_t>(row + 1) : 1;
}

std::string ShownValue(const FormItem& item, const BackupConfig& config) {
  switch (item.Kind) {
    case ItemKind::Path: return Utf8Of(PathOf(item, config).View());
    case ItemKind::Mask: return Utf8Of(MaskOf(item, config).View());
    case ItemKind::Number: return std::to_string(ByteOf(item, config));
    // Gives words that SetItemValue takes back.
    case ItemKind::Switch: return ByteOf(item, config) != 0 ? "on" : "off";
    case ItemKind::Choice: {
      const std::uint8_t row = ByteOf(item, config);
      // A row number outside the table has no name to show, and ArchiverRow would end the process
      // for it.
      if (!ValidArchiverIndex(row)) return {};
      // Filled on the spot, so the answer does not depend on whether the global Archivers has been
      // set up yet.
      ArchiverTable table;
      InitArchiverTable(table);
      return std::string(TrimRight(ArchiverRow(table, row).Name.View()));
    }
  }
  return {};
}

// Returns an empty string on success, else the reason as a sentence that starts with the item's
// name. config is written only after every check of the value has passed, so a refused value
// leaves it unchanged.
std::string SetItemValue(const FormItem& item, BackupConfig& config, std::string_view value) {
  const std::string name(ItemName(item));
  std::string typed, problem;
  switch (item.Kind) {
    case ItemKind::Path:
      if (!TypedText(value, typed, problem)) return name + ": " + problem;
      // Must come before PathRefusal, which lets a text of more than 80 characters through when it
      // ends in a separator.
      if (typed.size() > LString<80>::Capacity)
        return name + ": " + std::to_string(typed.size()) + " characters, more than the 80 a path holds";
      if (const std::string refusal = PathRefusal(typed); !refusal.empty()) return name + ": " + refusal;
      StorePath(PathOf(item, config), typed);
      return {};
    case ItemKind::Mask:
      if (!TypedText(value, typed, problem)) return name + ": " + problem;
      if (typed.size() > MaskLength)
        return name + ": " + Quoted(value) + " is longer than the 12 characters a mask holds";
      MaskOf(item, config).Assign(typed);
      return {};
    case ItemKind::Number: {
      unsigned days = 0;
      // With more than three characters digits stays false, so whatever days adds up to in the
      // loop is ignored. "007" is taken as 7.
      bool digits = !value.empty() && value.size() <= 3;
      for (char ch : value) {
        digits = digits && ch >= '0' && ch <= '9';
        days = days * 10 + static_cast<unsigned>(ch - '0');
      }
      // The loop has already turned these words down as non-digits, so both results are set anew.
      if (IsWord(value, {"off", "disabled"})) days = 0, digits = true;
      // A number above the limit is refused, so 31 is an error here, while the editor's field
      // quietly lowers it to 30.
      if (!digits || days > MaxDaysToKeep)
        return name + " is a number of days from 0 (no purge) to 30, not " + Quoted(value);
      ByteOf(item, config) = static_cast<std::uint8_t>(days);
      return {};
    }
    case ItemKind::Switch:
      if (IsWord(value, {"on", "yes", "enabled", "1"})) ByteOf(item, config) = 1;
      else if (IsWord(value, {"off", "no", "disabled", "0"})) ByteOf(item, config) = 0;
      else return name + " is on or off, not " + Quoted(value);
      return {};
    case ItemKind::Choice: {
      ArchiverTable table;
      InitArchiverTable(table);
      // Collects the names passed on the way, so that after a failed search the message can list
      // them all, in the form "A, B, C or D".
      std::string names;
      for (std::uint8_t row = 1; row <= ArchiverCount; ++row) {
        const std::string_view shown = TrimRight(ArchiverRow(table, row).Name.View());
        // The table's names are padded with blanks, so the trimmed name is compared. What gets
        // stored is the row number.
        if (SameText(value, shown)) {
          ByteOf(item, config) = row;
          return {};
        }
        names += (row == 1 ? "" : row == ArchiverCount ? " or " : ", ") + std::string(shown);
      }
      return name + " is " + names + ", not " + Quoted(value);
    }
  }
  return {};
}
