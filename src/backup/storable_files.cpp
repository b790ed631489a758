// SPDX-License-Identifier: MIT
// storable_files.cpp: an area's files sorted into those its archiver can
// store and give back, and those it cannot.
#include "backup/storable_files.h"

#include "backup/restorable_name.h"
#include "platform/text.h"

void SortStorable(const ScannedFiles& scanned, std::string_view extension, ScannedFiles& kept,
                  std::vector<OmittedFile>& omitted) {
  const std::string_view ext = TrimRight(extension);
  const bool sizeLimit = SameText(ext, "Arj") || SameText(ext, "Lzh");
  kept.Reserve(scanned.size(), 0);
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    const std::string_view name = scanned.Name(i);
    if (const char* why = UnrestorableFileName(name)) {
      omitted.push_back(Omitted(std::string(name), OmitCause::NameNotRestored, why));
    } else if (sizeLimit && scanned.Stamp(i).Size >= FourGigabytes) {
      omitted.push_back(Omitted(std::string(name), OmitCause::TooLarge));
    } else {
      kept.Add(name, scanned.Stamp(i));
    }
  }
}
