// SPDX-License-Identifier: MIT
// version.h: the program's version and rights notice, in one place. The
// build reads the version from here too (CMakeLists.txt), so the package,
// the banner, the title screen and --version never disagree.
#pragma once

#include <string_view>

inline constexpr std::string_view VersionText = "1.5";
inline constexpr std::string_view ProductName = "QMBackup";
// The rights notice of the banner and the title screen.
inline constexpr std::string_view CopyrightLine = "(C) 1996-2026 The QMBackup developers.";
// The maker's line of the title screen.
inline constexpr std::string_view MakerLine = "The QMBackup developers";
