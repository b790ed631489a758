// SPDX-License-Identifier: MIT
// path_helpers.h: the file tests and directory routines shared by every
// subsystem. None writes to the screen or keeps state.
#pragma once

#include <string>
#include <string_view>

#include "platform/lstring.h"

// A plain file (read-only, hidden, system included; never a directory)
// matches path, cut to 79 characters.
bool FileExists(std::string_view path);
// A regular file (links followed) is at path now, however long the path:
// for the program's own files, whose paths (in the run's work directory)
// may be longer than a DOS name.
bool FileAt(std::string_view path);
// A directory (links followed) is at path now, however long the path: for
// a target the user names, which may be longer than a DOS name.
bool DirAt(std::string_view path);
// path (cut to 79 characters, with or without the closing backslash) names
// an existing directory.
bool DirExists(std::string_view path);
// path cut to 79 characters, with a closing backslash when not empty (cut
// to 79 again).
LString<79> WithBackslash(std::string_view path);
// Drive and directory of the running program, ending in a backslash.
LString<67> ProgramDir();
// The drive and directory part of a program file's DOS path (up to its last
// "\" or ":"), as ProgramDir returns it: a part longer than 67 characters is
// cut back to its last whole directory, so it always ends in a backslash.
LString<67> ProgramDirOf(std::string_view programPath);

// Change to a directory text as the program always does: trailing
// backslashes removed while longer than 3 characters, a leading drive
// letter and colon first made the current drive, then the directory (when
// anything follows the colon). Returns 0 or the DOS error number.
int ChangeToDir(std::string_view dir);

// A DOS path from a root: "\X", "/X" or "C:\X".
inline bool IsAbsolute(std::string_view p) {
  if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return true;
  return p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/');
}

// The Linux path of a DOS path, for a message: an empty path names the
// current directory; a path that maps to none (an unmapped drive) is given
// as it stands.
std::string HostPathText(std::string_view dosPath);

// path as a full DOS path: a path with a drive or from a root as it stands,
// a relative one below the current directory with one backslash between.
// Cut at 255 characters.
LString<255> InCurrentDir(std::string_view path);
