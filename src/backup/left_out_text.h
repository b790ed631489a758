// SPDX-License-Identifier: MIT
// left_out_text.h: a file left out of an area, in words: its name, its true
// cause, and the warning a step writes as it finds it. The closing report
// of what was left out is report/left_out_report's.
#pragma once

#include <string>
#include <string_view>

#include "backup/backup_outcome.h"

// A host name as a report line can show it: control characters (a newline
// would end the line) and bytes that are no UTF-8 as \xNN, the rest as it
// is.
std::string ShownName(std::string_view name);

// Why file is left out, as one clause: "this user may not read it
// (permission denied)", the restore's reason for its name, "it is 4 GB or
// larger, which Arj.Exe's archives cannot hold". program is the archiver
// program's name.
std::string OmitCauseText(const OmittedFile& file, std::string_view program);

// A Warning line as the file is found: "Data Directory: Users.Bak is left
// out: <cause>".
void WarnOmitted(std::string_view label, const OmittedFile& file, std::string_view program = {});
