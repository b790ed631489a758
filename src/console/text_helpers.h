// text_helpers.h: the small file, path and text routines shared by every
// subsystem. None writes to the screen, reports an error or keeps state.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/lstring.h"

// The country upper-case table for characters 80h..FFh (code page 437).
extern const std::uint8_t UpcaseTable[128];

// A plain file (read-only, hidden, system included; never a directory)
// matches path, cut to 79 characters.
bool FileExists(std::string_view path);
// path (cut to 79 characters, with or without the closing backslash) names
// an existing directory.
bool DirExists(std::string_view path);
// path cut to 79 characters, with a closing backslash when not empty (cut
// to 79 again).
LString<79> WithBackslash(std::string_view path);
// The whole text reads as a 32-bit integer: blanks, sign, decimal digits or
// "$" and hex digits, nothing after.
bool IsNumber(std::string_view text);
// Drive and directory of the running program, ending in a backslash.
LString<67> ProgramDir();
// The drive and directory part of a program file's DOS path (up to its last
// "\" or ":"), as ProgramDir returns it: a part longer than 67 characters is
// cut back to its last whole directory, so it always ends in a backslash.
LString<67> ProgramDirOf(std::string_view programPath);
char UpcaseChar(char ch);
LString<255> UpcaseStr(std::string_view text);

// Change to a directory text as the program always does: trailing
// backslashes removed while longer than 3 characters, a leading drive
// letter and colon first made the current drive, then the directory (when
// anything follows the colon). Returns 0 or the DOS error number.
int ChangeToDir(std::string_view dir);
