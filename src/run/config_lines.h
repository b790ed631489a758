// SPDX-License-Identifier: MIT
// config_lines.h: --show-config and --set, the configuration without the
// editor: the fields of "QmBackup.Cfg" by the form's names and the keys of
// "qmbackup.conf", as "Name = value" lines.
#pragma once

#include "run/command_line.h"

// --show-config: prints "Config Revision", every item of the form (in the
// form's order) and every setting (as a run sees it, the variables
// applied) as "Name = value" lines on standard output, and ends with exit
// code 0. A missing or damaged QmBackup.Cfg, or a refused setting, ends the
// process with one line on standard error: exit code 1 (5 for a file that
// may not be read, 100 for one shorter than its record).
[[noreturn]] void ShowConfigRun();

// --set: each "Name=value" of line.Sets (blanks around both dropped) is a
// form item's name in any case, or a key of qmbackup.conf. The values are
// checked first, by the editor's rules for the record's fields and by the
// settings' own for the keys; one refusal writes nothing and ends with the
// reason on standard error and exit code 1. Then QmBackup.Cfg is written
// when a field of it was named (from the defaults when there is none, as
// the editor starts), and qmbackup.conf when a key was named (the key's
// line changed or appended, the rest kept); the stored values are printed
// as --show-config prints them, and the process ends with exit code 0. A
// file that cannot be written ends it with its DOS error number.
[[noreturn]] void SetConfigRun(const CommandLine& line);
