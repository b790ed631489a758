// SPDX-License-Identifier: MIT
// restorable_name.h: which names a restore gives back. The backup run and
// the restore share this one rule, so that a file is never reported as
// backed up under a name the restore then refuses or turns into another.
#pragma once

#include <string_view>

// Why the restore refuses to write a member stored under name (a path in
// which "/" and "\" both separate names), as a clause ("its name is
// absolute"), or null when it writes it: an empty name, a control
// character (bytes 00h-1Fh and 7Fh), an absolute name ("/x", "\x", "C:x"),
// a ".." part.
const char* RefusedMemberName(std::string_view name);

// Why a file named name (one directory entry on this system) would not come
// back from a restore under that very name, or null when it would: a name
// RefusedMemberName refuses, or one holding a "\", which the restore takes
// as a separator.
const char* UnrestorableFileName(std::string_view name);
