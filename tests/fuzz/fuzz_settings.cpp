// SPDX-License-Identifier: MIT
// fuzz_settings.cpp: any text as qmbackup.conf, and as a value given to
// --set for each item of the form.
//
// Properties: reading never fails without naming a line of the text; a
// text that reads, with any key set to a value that key accepts, still
// reads and holds that value, its other lines kept; a value an item
// refuses leaves the record as it was, and a value it takes is printed by
// ShownValue as text the item takes again with the same bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "config/form_items.h"
#include "config/settings.h"
#include "fuzz_support.h"

namespace {

BackupConfig Sample() {
  BackupConfig c{};
  c.ConfigRevision = 14;
  c.HostPath.Assign("C:\\Quillmar\\");
  c.ArchiverIndex = 1;
  for (int n = 0; n < 8; ++n) c.AreaMask[n].Assign("*.*");
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings settings;
  SettingsRefusal refusal;
  const bool read = ReadSettings(text, "/w/qmbackup.conf", nullptr, settings, refusal);
  if (!read && refusal.Where.rfind("/w/qmbackup.conf:", 0) != 0) fuzz::Fail("a refusal names its line");

  // The text's first line as a value of every key, and of every item.
  const std::string_view value = text.substr(0, text.find('\n'));
  for (const SettingRow& row : SettingRows()) {
    if (!read || !SettingProblem(row, value).empty()) continue;
    const std::string changed = WithSetting(text, row.Key, value);
    Settings again;
    if (!ReadSettings(changed, "/w/qmbackup.conf", nullptr, again, refusal))
      fuzz::Fail("a text with a key set to an accepted value reads");
    Settings expected;
    ReadSettings(std::string(row.Key) + " = " + std::string(value), "x", nullptr, expected, refusal);
    if (SettingValue(row, again) != SettingValue(row, expected)) fuzz::Fail("the key holds the value set");
  }
  for (const FormItem& item : FormItems()) {
    BackupConfig config = Sample();
    const BackupConfig before = config;
    if (!SetItemValue(item, config, value).empty()) {
      if (std::memcmp(&config, &before, sizeof config) != 0) fuzz::Fail("a refused value changes nothing");
      continue;
    }
    const BackupConfig taken = config;
    if (!SetItemValue(item, config, ShownValue(item, taken)).empty() ||
        std::memcmp(&config, &taken, sizeof config) != 0)
      fuzz::Fail("a shown value is taken back to the same bytes");
  }
  return 0;
}
