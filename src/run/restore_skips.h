// SPDX-License-Identifier: MIT
// restore_skips.h: the members of an archive a restore does not give back,
// and why, in one place for the restore (its closing line and exit code)
// and for --check ARCHIVE (an archive the restore cannot give back whole
// is not a good backup, however well it tests).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/archive_reader.h"

// Why a member may not be written by a restore, or null when it may: a
// symbolic link, or a name RefusedMemberName refuses (an absolute name,
// also "C:...", one that climbs out with "..", an empty one, a control
// character). "/" and "\" both separate names.
const char* UnsafeMemberReason(const ArchiveMember& member);

// The area folder a combined archive's member fills: "Main" for "Main.Zip"
// or "main.lzh" (any case, any extension), empty for a member that is no
// area archive.
std::string_view AreaFolderOf(std::string_view memberName);

// The clauses of the two reasons the names alone do not give: a member of a
// combined archive that is no area archive, and a second copy of a name.
constexpr std::string_view NoAreaArchiveReason = "it is no area archive";
constexpr std::string_view StoredAgainReason = "its name is stored more than once";

// Why a restore leaves member out, as a clause, or empty when it writes it:
// a link or a refused name (UnsafeMemberReason), and in a combined archive
// (combined true) a file that is no area archive. A directory with a name
// that may be written is no member left out: the reader makes it for the
// files below it.
std::string_view SkippedMemberReason(const ArchiveMember& member, bool combined);

// One member left out: its name (an area archive's member after
// "Main.Zip: ") and the clause that says why.
struct SkippedMember {
  std::string Name;
  std::string_view Reason;
};

// Appends to skipped each member of listing a restore leaves out, of those
// counted says count (all when count is empty): those SkippedMemberReason
// names, then for each name stored more than once the copies beyond one
// (StoredAgainReason; one file of that name is restored). prefix goes
// before each name.
void AddSkippedMembers(const std::vector<ArchiveMember>& listing, bool combined,
                       const std::function<bool(const ArchiveMember&)>& count, std::string_view prefix,
                       std::vector<SkippedMember>& skipped);

// "2 symbolic links, 1 name that climbs out with \"..\"": the reasons
// counted, most frequent first (ties in the order met); empty for none.
std::string SkippedReasons(const std::vector<SkippedMember>& skipped);

// The reason as a counted noun: "1 symbolic link", "2 absolute names"; a
// clause of no known reason as "1 member (it ...)".
std::string SkippedNoun(std::string_view reason, std::size_t count);

// What a restore of the whole archive (a DOS path) would leave out, at both
// levels: the combined archive's members, and each area archive's members
// (each area archive extracted alone into a private directory of the
// system's temporary directory and removed with it). False with cause (the
// reader's, in a few words) when the archive or an area archive could not be
// read; what was found until then is in skipped. The combined archive's
// listing is left in members.
bool SkippedByRestore(std::string_view archive, std::vector<SkippedMember>& skipped, std::string& cause,
                      std::vector<ArchiveMember>& members);
