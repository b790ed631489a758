// SPDX-License-Identifier: MIT
// archive_check.h: whether an archive's listing holds what was handed to
// the archiver. A live installation changes while it is backed up, so a
// file that changed during the run is a warning; only a file that stayed
// the same and yet is missing (or of another size) makes the archive short.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/archive_reader.h"
#include "backup/area_scan.h"

struct ListingCheck {
  std::vector<std::string> Missing;  // unchanged, but not listed or listed with another size
  std::vector<std::string> Changed;  // grew, shrank or vanished while it was packed
  bool Whole() const { return Missing.empty(); }
};

// The stamp a scanned file has now, by its name; nullopt when it is gone.
using StampNow = std::function<std::optional<dos::FileStamp>(std::string_view name)>;

// Compares an archive's members, as the listing arrives, with the files
// handed to the archiver: names as the DOS view compares them (letters
// without case), sizes equal. Keeps an index and a mark per file, never
// the members.
class ListingMatcher {
 public:
  explicit ListingMatcher(const ScannedFiles& scanned);
  void Listed(const ArchiveMember& member);
  // The files no member matched, in the scan's order, each either missing
  // or changed; now is asked only about them.
  ListingCheck Check(const StampNow& now) const;

 private:
  const ScannedFiles& scanned_;
  std::vector<std::uint32_t> byName_;  // the files' indexes, names in order without case
  std::vector<bool> listed_;
  std::size_t next_ = 0;  // in byName_, after the last file found
};

// The same for a listing at hand.
ListingCheck CheckListing(const ScannedFiles& scanned, const std::vector<ArchiveMember>& members,
                          const StampNow& now);

// "3 files are missing from the archive: A.Txt, B.Txt, C.Txt" (up to five
// names, then ", ..."); one file reads "1 file is missing ...".
std::string MissingText(const std::vector<std::string>& names);
