// SPDX-License-Identifier: MIT
// archive_names.h: the forms of the names the backup steps build.
#pragma once

#include <string_view>

#include "platform/text.h"

// The argument form of a name: the blank that closes an archiver's
// extension ("Main.Zip ") separates names only in the text form of a tail.
constexpr std::string_view ArgOf(std::string_view s) { return TrimRight(s); }
