// SPDX-License-Identifier: MIT
// disk_space.h: how much a directory's file system can still take.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

// The bytes this process may still write on the file system that holds the
// DOS path (a directory that is not made yet: the nearest one above it that
// exists), as the file system grants them to a user who is not root. 3 when
// no directory on the way exists, 15 for an unmapped drive.
int FreeSpace(std::string_view dosPath, std::uint64_t& bytes);

}  // namespace dos
