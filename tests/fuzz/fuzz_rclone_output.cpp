// SPDX-License-Identifier: MIT
// fuzz_rclone_output.cpp: any text as what rclone printed: a listing, a
// --stat answer, a hash line, a time, a log line to be shown.
//
// Properties: nothing crashes or reads out of bounds; an entry read from a
// listing has a name; masking a line's secrets a second time changes
// nothing; a password written as "pass=" and letters never survives the
// masking.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "offsite/remote_listing.h"
#include "offsite/secret_filter.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

std::size_t Occurrences(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<RemoteEntry> entries;
  if (ParseListing(text, entries))
    for (const RemoteEntry& e : entries) Require(!e.Name.empty(), "a listed entry has a name");
  RemoteEntry entry;
  if (ParseEntry(text, entry)) Require(!entry.Name.empty(), "a --stat entry has a name");
  std::int64_t epoch = 0;
  (void)ParseRfc3339(text, epoch);
  (void)HashsumDigest(text);
  const std::string masked = WithoutSecrets(text);
  Require(WithoutSecrets(masked) == masked, "masking twice changes nothing");
  // The planted password may appear in the input itself, unmasked: it may
  // appear as often in the output, never more.
  const std::string planted = std::string(text) + " pass=Zq7SecretZq7";
  Require(Occurrences(WithoutSecrets(planted), "Zq7SecretZq7") <= Occurrences(text, "Zq7SecretZq7"),
          "a planted password is masked");
  return 0;
}
