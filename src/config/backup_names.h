// SPDX-License-Identifier: MIT
// backup_names.h: every name the program makes or recognises in the backup
// directory, in one place.
//
// The area archives (from the area table and the archiver's extension), the
// combined archive under its usual, dated or given base name, the
// temporary name a new combined archive is made under, the run's work and
// carry directories, the run lock, the state file, and the patterns that
// tell the program's own files from the host's. The backup steps, the purge, the
// restore and the check all ask here, so that a name changed here changes
// everywhere and no step can mistake another step's file for a host file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/archiver_table.h"
#include "platform/lstring.h"

// An archiver's extension as every name carries it: "Zip", "Arj", "Lzh",
// "Rar". The table's field closes with a blank ("Zip "), which only the
// text of a command tail carries; it is trimmed here and nowhere else.
class ArchiveExt {
 public:
  ArchiveExt() { text_.Clear(); }
  explicit ArchiveExt(const ArchiverEntry& row);
  explicit ArchiveExt(std::string_view text);  // "Zip" or "Zip "
  std::string_view View() const { return text_.View(); }
  operator std::string_view() const { return text_.View(); }

 private:
  LString<3> text_;
};

// "Main.Zip": area n's (1..10) archive name.
std::string AreaArchiveName(int area, ArchiveExt ext);
// The area (1..10) whose archive name is name, in any case; 0 for none.
int AreaOfArchiveName(std::string_view name, ArchiveExt ext);
// The area (1..10) whose archive name, with whatever one extension, is name
// ("Data.Lzh", any case; no second dot, no path); 0 for none.
int AreaOfAnyArchiveName(std::string_view name);
// "Main": area n's archive name without its extension.
std::string_view AreaBaseName(int area);
// "Extra?.Zip": the pattern that packs both extra areas' archives.
std::string ExtraArchivesPattern(ArchiveExt ext);

// The base names of the combined archive: the usual one, and the prefix of
// the dated ones (four digits follow, month and day).
inline constexpr std::string_view UsualBaseName = "QMBackup";
inline constexpr std::string_view DatedPrefix = "QMB-";

// The base name of this run's combined archive: the name given with -B
// when there is one; else "QMB-MMDD" of today (month, day) with dated
// backups; else "QMBackup".
LString<8> ChooseBaseName(std::string_view givenName, bool datedBackups, unsigned month, unsigned day);
// "QMBackup.Zip": a combined archive's name of baseName.
std::string CombinedArchiveName(std::string_view baseName, ArchiveExt ext);
// "QMBackup.Zip": the combined archive without -B or dated backups.
std::string UsualArchiveName(ArchiveExt ext);
// baseName is of the dated form, "QMB-" and anything (any case).
bool IsDatedBaseName(std::string_view baseName);
// name is a dated archive the purge counts: "QMB-nnnn" (four digits, any
// case), with or without an extension.
bool IsDatedArchive(std::string_view name);
// The find pattern of the dated archives: "QMB-????.Zip" of ext, or
// "QMB-????.*" of every extension.
std::string DatedArchivePattern(ArchiveExt ext);
std::string DatedArchivePattern();
// "QMB-nnnn.Zip": the dated archives as a sentence names them.
std::string DatedArchivesShown(ArchiveExt ext);

// nullptr when name may be the base name of the combined archive; else why
// not: it equals an area archive's base name or matches "Extra?" (the
// combined archive would be an area archive, or pack itself), or it holds
// a blank, "\", "/", ":", "." or a wildcard (it would name another file or
// path).
const char* BaseNameProblem(std::string_view name);
// BaseNameProblem for a name given with -B, which also may not have the
// dated archives' form ("QMB-nnnn"): such an archive would be counted and
// purged as a dated one, where an archive named with -B is never purged.
const char* OverrideNameProblem(std::string_view name);

// The name a new combined archive is made under, TempArchiveStem and the
// extension ("Qmb.New.Zip"). Its inner dot keeps it out of reach of every
// base name (which holds no dot), area archive name and dated-archive
// pattern; its extension stays the archiver's own.
inline constexpr std::string_view TempArchiveStem = "Qmb.New.";
std::string TempArchiveName(ArchiveExt ext);

// The prefixes of the run's private directories in the backup directory
// (six random characters follow): the work directory of a run, and the
// directory a carried copy is extracted into.
inline constexpr std::string_view WorkDirPrefix = "Qmb.Work.";
inline constexpr std::string_view CarryDirPrefix = "Qmb.Carry.";
// The run lock in the backup directory.
inline constexpr std::string_view LockFileName = "QmBackup.Lck";
// What the last clean run knew of its areas' files and of the combined
// archive it made, so that the next run can take an unchanged area's copy
// from that archive instead of packing it again (reuse_state.h).
inline constexpr std::string_view StateFileName = "QmBackup.Sta";

// The program's own entries, as DOS wildcard patterns, for an area whose
// directory is the backup directory: the combined archive under baseName
// (when given) and the usual names (QMBackup, QMB-????) of ext, the lock,
// the state file, the work and carry directories. Area archives and temporary archives
// are made in the work directory only, so a file of such a name in the
// backup directory is the host's, and is packed like any other.
std::vector<std::string> OwnFilePatterns(ArchiveExt ext, std::string_view baseName);

// The program's own directories, as DOS wildcard patterns: the run's work
// directories and the private directories of carried copies, which a tree
// of an area whose directory is the backup directory leaves out.
std::vector<std::string> OwnDirPatterns();
