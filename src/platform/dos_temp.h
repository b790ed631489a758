// SPDX-License-Identifier: MIT
// dos_temp.h: a private working directory of the run's own, made where no
// one else can have prepared it.
#pragma once

#include <string_view>

#include "platform/lstring.h"

namespace dos {

// Make a new directory in dir (a DOS directory) named prefix + six random
// characters, readable by the owner only, never one that existed before
// (nor a link planted under its name). made is its full DOS path.
int MakeTempDir(std::string_view dir, std::string_view prefix, LString<255>& made);

// The same in the system's directory for temporary files ($TMPDIR when it
// names a directory, else /tmp), for work that belongs in no directory of
// the installation; made is its DOS path (on a drive mapped for it when no
// drive maps it yet, as MapHostPath does).
int MakeSystemTempDir(std::string_view prefix, LString<255>& made);

// Remove dir and the files directly in it (links as links, nothing
// followed; no deeper levels). Best effort: the first error, or 0.
int RemoveTempDir(std::string_view dir);

}  // namespace dos
