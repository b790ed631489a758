// SPDX-License-Identifier: MIT
// backup_outcome.h: what the backup steps found out about their own work,
// slot by slot, for the summary, the closing report and the exit code.
// A slot that failed makes the run end with exit code 10; a backup made
// with files the archiver could not store left out of it, with 11.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backup/archive_reader.h"
#include "backup/archiver_run.h"
#include "backup/area_scan.h"
#include "config/backup_area.h"
#include "platform/dos_error.h"

// How a slot ended. An area that yielded no verified archive of its own
// (Failed or Empty) may still be in the new combined archive: Carried.
enum class SlotResult : std::uint8_t {
  None,     // not reached
  Done,     // archived and read back good
  Empty,    // the directory exists but no file matches its mask: no run
  Skipped,  // not enabled
  Failed,
};

// Why a slot failed.
enum class FailCause : std::uint8_t {
  None,
  DirectoryMissing,   // the area's directory is missing or cannot be searched
  DamagedRecord,      // the area's directory text has no closing separator (Detail says all)
  NoWorkDir,          // the run's work directory could not be made in the backup directory
  ProgramNotFound,    // the archiver was not found
  StartFailed,        // it could not be started (Run.Error)
  ExitStatus,         // it ended with a non-zero exit status (Run.ExitStatus)
  Signal,             // it was killed by a signal (Run.ExitStatus - 128)
  ArchiveMissing,     // it ended well but its archive is not there
  NoReader,           // 7z is missing: nothing could be read back
  TestFailed,         // the archive did not test good
  FilesMissing,       // unchanged files missing from it or of another size (Detail)
  CarryFailed,        // the previous copy could not be carried over
  HeldBack,           // combined slot: not replaced, the previous archive kept
};

// Why one file of an area is not in its new archive though it is there.
enum class OmitCause : std::uint8_t {
  Unreadable,       // the archiver could not open it: no read permission for this user
  NameNotRestored,  // a restore would not give it back under its name (Note says why)
  TooLarge,         // 4 GB or more, which the archiver's format cannot hold
};

// A file left out of its area's new archive, and what became of its last
// backed-up copy.
struct OmittedFile {
  std::string Name;         // the host name, without directory
  OmitCause Cause = OmitCause::Unreadable;
  std::string Note;         // for NameNotRestored: the restore's reason
  bool Carried = false;     // the previous copy went into the new area archive
  std::string CarriedDate;  // that copy's time, "YYYY-MM-DD hh:mm:ss" (empty when unknown)
};

inline OmittedFile Omitted(std::string name, OmitCause cause, std::string note = {}) {
  OmittedFile f;
  f.Name = std::move(name);
  f.Cause = cause;
  f.Note = std::move(note);
  return f;
}

struct SlotReport {
  SlotResult Result = SlotResult::None;
  FailCause Cause = FailCause::None;
  ChildRun Run;               // the archiver's run, when one caused the failure
  std::string Detail;         // names, Linux paths: what the cause is about
  std::uint64_t Files = 0;    // files handed to the archiver
  std::uint64_t Bytes = 0;    // their bytes, as scanned
  std::uint64_t ArchiveSize = 0;  // bytes of the verified or carried archive, as packed into the combined one
  int Changed = 0;            // files that changed while they were packed (a warning)
  LeftOut Subdirs, Special, Own;  // what the area's scan found and no archiver takes
  bool Carried = false;       // the previous copy went into the new combined archive
  bool Reused = false;        // Done: its files unchanged, its copy taken from ReusedFrom unpacked;
                              // the combined slot: ReusedFrom kept as it stands, nothing new made
  bool InPrevious = false;    // Reused, its copy still only in ReusedFrom (not in the work directory)
  std::string CarriedDate;    // that copy's time stamp, "YYYY-MM-DD hh:mm:ss"
  std::string CarryTrouble;   // why the previous copy could not be carried, when it could not
  bool CarryRefused = false;  // CarryTrouble: the previous archive held no copy, only a link of its name
  std::vector<OmittedFile> Omitted;  // files left out of a Done area's archive
};

struct BackupOutcome {
  // What the run was about, in the words its report uses; ArchiveAreas sets
  // them from its arguments, so the report reads no global record.
  std::string ArchiverProgram;  // "PkZip.Exe"
  std::string CombinedName;     // "QMBackup.Zip" (DOS text: code page 437)
  std::string BackupDir;        // the backup directory as a full DOS path
  std::string WorkDir;          // this run's work directory in it (closing backslash); empty when none
  std::string ReusedFrom;       // the combined archive the reused areas' copies came from ("QMB-1225.Zip")
  dos::FileStamp ReusedStamp;   // its identity as the last clean run left it (the state file's)
  std::vector<ArchiveMember> ReusedMembers;  // its members, listed once this run (empty: not listed)
  dos::FileStamp CombinedStamp; // the combined slot Done: the archive's identity once in place (or kept)

  SlotReport Slot[CombinedSlot + 1];  // areas 1..AreaCount, then the combined slot; [0] unused

  // Slot failed for cause; run is the archiver run it was about.
  void Fail(int slot, FailCause cause, const ChildRun& run = {}, std::string detail = {}) {
    Slot[slot].Result = SlotResult::Failed;
    Slot[slot].Cause = cause;
    Slot[slot].Run = run;
    Slot[slot].Detail = std::move(detail);
  }
  // An archiver run that did not succeed, by how it ended.
  void Fail(int slot, const ChildRun& run) { Fail(slot, CauseOf(run), run); }

  static FailCause CauseOf(const ChildRun& run) {
    if (run.Error == dos::FileNotFound) return FailCause::ProgramNotFound;
    if (run.Error != 0) return FailCause::StartFailed;
    if (run.Signal != 0) return FailCause::Signal;  // an exit status above 128 is still an exit
    if (run.ExitStatus != 0) return FailCause::ExitStatus;
    return FailCause::ArchiveMissing;
  }

  bool AnyFailed() const {
    for (int s = 1; s <= CombinedSlot; ++s)
      if (Slot[s].Result == SlotResult::Failed) return true;
    return false;
  }
  // The areas whose copies were reused.
  int ReusedCount() const {
    int n = 0;
    for (int s = 1; s <= AreaCount; ++s) n += Slot[s].Reused ? 1 : 0;
    return n;
  }
  // The files left out of the areas' new archives, all areas together.
  std::size_t OmittedCount() const {
    std::size_t n = 0;
    for (int s = 1; s <= AreaCount; ++s) n += Slot[s].Omitted.size();
    return n;
  }
};

constexpr int ExitBackupFailed = 10;
// The backup was made, but files the archiver could not store are left
// out of it (each named in the report).
constexpr int ExitFilesLeftOut = 11;
