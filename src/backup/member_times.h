// SPDX-License-Identifier: MIT
// member_times.h: the time an archive holds for a member, so that a copy
// taken out of it can be given that time before it is packed again. The
// reader's listing says it, except for ARJ: arj on this system, unless
// told to write DOS headers, stores a Unix time where ARJ for DOS stores a
// DOS time, and the reader takes it as a DOS time (2026 reads as 2033), so
// an ARJ archive's headers are read here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backup/archive_reader.h"

// The time (nanoseconds since 1970) of the member named name (letters
// without case) in the ARJ archive at the DOS path, when the archive's
// headers can be read and hold it: a DOS time for a DOS header (local
// time), a Unix time for a header written on a Unix system. nullopt when
// the file is no ARJ archive, is damaged, or holds no such member.
std::optional<std::int64_t> ArjMemberTime(std::string_view archive, std::string_view name);

// The time (nanoseconds since 1970) archive holds for member, as listed by
// the reader: for an ARJ archive (by its extension) from its headers, else
// member.Modified taken as local time. nullopt when it holds none.
std::optional<std::int64_t> MemberTime(std::string_view archive, const ArchiveMember& member);
