// SPDX-License-Identifier: MIT
// dos_temp.h: a private working directory of the run's own, made where no
// one else can have prepared it, held while the run lives, and removed
// whole (by the run, or by a later run once it is no longer held).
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

// Hold dir (made by MakeTempDir) for the rest of the process: an advisory
// lock on the directory itself, which the kernel drops when the process
// ends however it ends, so that another run can tell a directory in use
// from one a killed run left. 0, or 5 when it cannot be locked.
int HoldTempDir(std::string_view dir);

// What a later run may do with dir, a directory of the program's prefix:
// 0 it is free (a plain directory of this user's that no living process
// holds: a leftover), 33 a living run holds it, 5 it is not this user's
// or is a symlink (never followed or removed), 3 it is no directory.
int ProbeTempDir(std::string_view dir);

// Remove dir and everything below it, at any depth. Nothing is followed:
// a symlink inside goes as a link, a symlink named dir is refused (5).
// Best effort: everything that can go goes; the first error, or 0.
int RemoveTree(std::string_view dir);

}  // namespace dos
