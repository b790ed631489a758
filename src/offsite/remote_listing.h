// SPDX-License-Identifier: MIT
// remote_listing.h: what rclone says a remote holds, read from the JSON of
// "rclone lsjson" (a list) and "rclone lsjson --stat" (one entry).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct RemoteEntry {
  std::string Name;
  std::uint64_t Size = 0;
  std::int64_t ModTime = 0;  // seconds since 1970-01-01 00:00:00 UTC
  bool IsDir = false;
  std::map<std::string, std::string> Hashes;  // "md5" -> lower-case hex, as the remote gives them
};

// The entries of an lsjson list; false (entries unspecified) when text is
// not one: not JSON, not a list, an entry without a name or with a time
// that cannot be read.
bool ParseListing(std::string_view text, std::vector<RemoteEntry>& entries);

// The entry of an lsjson --stat answer; false when text is not one.
bool ParseEntry(std::string_view text, RemoteEntry& entry);

// An RFC 3339 time as rclone writes it ("2026-12-01T02:00:00Z",
// "2026-12-01T03:00:00.123456789+01:00") as seconds since 1970 UTC; false
// when it is not one.
bool ParseRfc3339(std::string_view text, std::int64_t& epoch);

// The first hex digest in the output of "rclone hashsum" ("<hex>  <name>"),
// lower case; empty when there is none.
std::string HashsumDigest(std::string_view text);
