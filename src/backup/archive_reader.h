// SPDX-License-Identifier: MIT
// archive_reader.h: reading archives back with 7-Zip (`7z`, Debian package
// p7zip-full), a reader that shares no code with the archivers that wrote
// them. It tests, lists and extracts zip, arj, lzh and rar archives. Every
// path here is a DOS path; 7z runs with its output kept, never shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/child_runner.h"

// One member of an archive as the reader lists it.
struct ArchiveMember {
  std::string Name;          // as stored, with "/" between directories
  std::uint64_t Size = 0;    // unpacked size in bytes
  bool IsDir = false;
  bool IsLink = false;       // a symbolic link
  std::uint16_t Mode = 0;    // the Unix mode bits stored (07777 at most), 0 when none
  std::string Modified;      // "YYYY-MM-DD hh:mm:ss", empty when not stored
};

enum class ReaderStatus {
  Good,        // the reader ran and reported no error
  NoReader,    // 7z is not installed
  Failed,      // it could not start, or reported an error (test failed)
};

struct ReaderRun {
  ReaderStatus Status = ReaderStatus::Failed;
  ChildRun Run;              // how the reader's run ended
  std::string LastLines;     // the last few lines it wrote, for a report
  bool Good() const { return Status == ReaderStatus::Good; }
};

// The Debian package that brings the reader, and the sentence that says it
// is missing.
constexpr std::string_view ReaderPackage = "p7zip-full";
constexpr std::string_view ReaderMissing =
    "7-Zip (7z), which reads every archive back, is not installed: install the Debian package p7zip-full";

// Test every member of archive (`7z t`): Good when all test good.
ReaderRun TestArchive(ChildRunner& runner, std::string_view archive);
// Receives each member as the listing arrives.
using MemberVisit = std::function<void(const ArchiveMember& member)>;

// List archive's members (`7z l -slt`) to visit, in stored order, none
// kept. Failed also when the listing cannot be read.
ReaderRun ListArchive(ChildRunner& runner, std::string_view archive, const MemberVisit& visit);
// The same, the members kept in members.
ReaderRun ListArchive(ChildRunner& runner, std::string_view archive, std::vector<ArchiveMember>& members);
// What reading an archive back found: its test and its listing.
struct ReadBack {
  ReaderRun Test, List;
};

// Test archive and list its members to visit, as TestArchive and
// ListArchive do, the two reader runs started together (7z tests without
// naming sizes, and lists without testing: the check needs both). Both
// always run to their end; the members may arrive before the test is over,
// so visit must not take them for tested until Test is Good.
ReadBack ReadBackArchive(ChildRunner& runner, std::string_view archive, const MemberVisit& visit);

// Extract the named members (every member when names is empty), each into
// dir with its stored directories (`7z x`), names taken literally (no
// wildcards). dir must exist; existing files there are overwritten.
ReaderRun ExtractArchive(ChildRunner& runner, std::string_view archive, std::string_view dir,
                         const std::vector<std::string>& names);

// Reads the reader's technical listing as it arrives: the members are the
// blocks of "Key = Value" lines after the line of ten dashes.
// Each member goes to visit once its block has ended.
class ListingParser {
 public:
  explicit ListingParser(MemberVisit visit) : visit_(std::move(visit)) {}
  void Feed(const char* bytes, std::size_t count);
  // Ends the text; false when no listing block came (not a listing at all).
  bool Finish();

 private:
  void Line(std::string_view line);
  void EndBlock();
  MemberVisit visit_;
  std::string partial_;
  ArchiveMember current_;
  bool inMembers_ = false, havePath_ = false;
};
