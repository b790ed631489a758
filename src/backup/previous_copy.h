// SPDX-License-Identifier: MIT
// previous_copy.h: an area archive taken out of the previous combined
// archive, for the two cases where a run packs a copy it did not make
// tonight: an area that failed or is empty carries its last copy over, and
// an area whose files are exactly those its copy was made from reuses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/archive_reader.h"
#include "backup/child_runner.h"

// The member of members (a listing of the previous combined archive) that
// is the area archive name (any case; no directory, no link); nullptr when
// there is none.
const ArchiveMember* FindAreaCopy(const std::vector<ArchiveMember>& members, std::string_view name);

// Why the member of members named name (any case) is no copy, when
// FindAreaCopy passes over the only ones of that name: "a symbolic link",
// "a directory"; empty when there is none of that name, or a copy.
std::string_view RefusedAreaCopy(const std::vector<ArchiveMember>& members, std::string_view name);

// Extract member (of previous, a DOS path) by the reader into a private
// directory made in workDir (a DOS directory with its closing backslash),
// test it as an archive when test is true, give it the time heldNs when
// there is one, and move it into workDir under name (workDir holds no
// entry of that name). The reader's extraction
// checks each member's stored check sum, so a copy that was tested when
// it was made comes out the same bytes. Empty on success, else why not in
// the report's words (nothing of it is left in workDir then).
std::string CopyFromPrevious(ChildRunner& runner, std::string_view previous, const ArchiveMember& member,
                             std::string_view workDir, std::string_view name, bool test,
                             std::optional<std::int64_t> heldNs = std::nullopt);
