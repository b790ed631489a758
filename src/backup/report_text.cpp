// SPDX-License-Identifier: MIT
// report_text.cpp: the figures and causes of the run's report lines.
#include "backup/report_text.h"

#include <cstdio>
#include <ctime>

#include "platform/dos_error.h"

namespace {

// Turns counts, sizes, times and failure records into the wording of report lines. SlotCause
// chooses by the slot's Cause: some causes are worded on the spot from Detail and Run, a directory
// failure goes to DirectoryCause, and failures of the archiver process itself fall through to
// RunCause. DirectoryCause chooses by the DOS error in slot.Run and expects the directory's path
// in slot.Detail.
std::string DirectoryCause(const SlotReport& slot) {
  switch (slot.Run.Error) {
    case dos::FileNotFound:
    case dos::PathNotFound: return "the directory " + slot.Detail + " does not exist";
    case dos::AccessDenied: return "the directory " + slot.Detail + " cannot be read (permission denied)";
    case dos::InvalidDrive: return "the drive of " + slot.Detail + " is not mapped";
    default: return "the directory " + slot.Detail + " cannot be searched (DOS error " + std::to_string(slot.Run.Error) + ")";
  }
}

}  // namespace

std::string CountText(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: for 5012 that is at
    // i = 1, with three left. The i > 0 test keeps 100 from becoming ",100".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FilesText(std::uint64_t n) { return CountText(n) + (n == 1 ? " file" : " files"); }

std::string SizeText(std::uint64_t bytes) {
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  static const char* const Units[] = {"kB", "MB", "GB", "TB"};
  // The first division happens here, which is why Units starts at kB. For 41,300 bytes value is
  // 41.3 and the loop never runs; 999,950 bytes gives 999.95 and moves on to "1.0 MB". Past TB
  // there is no unit, so larger values just grow.
  double value = static_cast<double>(bytes) / 1000;
  int unit = 0;
  // Rounded to one decimal, 999.96 kB reads as 1.0 MB rather than 1000.0 kB.
  while (value >= 999.95 && unit < 3) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, Units[unit]);
  return text;
}

std::string SecondsText(std::uint64_t ms) {
  char text[32];
  if (ms < 60000) {
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000);
  } else {
    // Rounded to whole seconds before the split, so the seconds part stays below 60: 119,600 ms
    // becomes 120 s and reads "2 min 0 s", not "1 min 60 s".
    std::uint64_t s = (ms + 500) / 1000;
    std::snprintf(text, sizeof text, "%llu min %llu s", static_cast<unsigned long long>(s / 60),
                  static_cast<unsigned long long>(s % 60));
  }
  return text;
}

std::string StampText(std::int64_t ns) {
  std::int64_t seconds = ns / 1000000000;
  // Division cuts toward zero, which would move times before 1970 forward; stepping back gives the
  // second the time lies in. -1,500,000,000 ns divides to -1 and becomes -2.
  if (ns < 0 && ns % 1000000000 != 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  // The result lives in storage the C library reuses, so it is formatted at once. It is null for a
  // time that cannot be converted, which gives "?".
  const std::tm* tm = std::localtime(&t);
  char text[40];
  if (!tm || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", tm) == 0) return "?";
  return text;
}

// Expects a run already known to have failed: with no DOS error, no signal and exit status 0, the
// one explanation left is a missing archive.
std::string RunCause(const ChildRun& run, std::string_view program) {
  std::string who = "the archiver " + std::string(program);
  switch (run.Error) {
    case dos::Ok:
      if (run.Signal != 0) return who + " was stopped by signal " + std::to_string(run.Signal);
      if (run.ExitStatus != 0) return who + " ended with exit status " + std::to_string(run.ExitStatus);
      return who + " ended well, but the archive it should have made is missing";
    case dos::FileNotFound: return who + " was not found";
    case dos::PathNotFound: return "a path in the configuration is damaged or missing";
    case dos::AccessDenied: return who + " may not be run (no run permission, or access denied)";
    case dos::InvalidFormat: return who + " is not a program for this system (a DOS program?)";
    default: return who + " could not be started (DOS error " + std::to_string(run.Error) + ")";
  }
}

// Goes from the surest evidence to the weakest: a signal or a failed start first, then the
// reader's words, and the bare exit status when those say nothing usable.
std::string ReaderTrouble(const ReaderRun& run) {
  if (run.Run.Signal != 0) return "the reader 7z was killed by signal " + std::to_string(run.Run.Signal);
  if (run.Run.Error != dos::Ok) return "the reader 7z could not be started (DOS error " + std::to_string(run.Run.Error) + ")";
  const std::string_view said = run.LastLines;
  // Looked for before the general ERROR search, so that a full disk gets its plain clause even
  // when an ERROR line is present too. The match is case-sensitive.
  for (std::string_view full : {"No space left", "File too large", "Disk full", "not enough space"})
    if (said.find(full) != std::string_view::npos) return "there was no space left to write it";
  std::size_t error = said.find("ERROR");
  if (error != std::string_view::npos) {
    // Takes the text from "ERROR" to the end of its line, or to the end of the output when no
    // newline follows; the trimming below drops a carriage return left by CR LF line ends.
    std::size_t end = said.find('\n', error);
    std::string line(said.substr(error, end == std::string_view::npos ? std::string_view::npos : end - error));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return "7z: " + line;
  }
  return "the reader 7z ended with exit status " + std::to_string(run.Run.ExitStatus);
}

std::string SlotCause(const SlotReport& slot, std::string_view programName) {
  const std::string program(programName);
  switch (slot.Cause) {
    case FailCause::DirectoryMissing: return DirectoryCause(slot);
    case FailCause::DamagedRecord: return slot.Detail;  // says it all
    case FailCause::NoWorkDir: {
      const std::string why = slot.Run.Error == dos::AccessDenied ? "permission denied"
                              : slot.Run.Error == dos::DiskWriteError ? "the disk is full"
                                                                      : "DOS error " + std::to_string(slot.Run.Error);
      return "the backup directory " + slot.Detail + " cannot take the run's work directory (" + why + ")";
    }
    case FailCause::ProgramNotFound: {
      // The search's own words begin with the name: "PkZip.Exe, looked for as ...".
      std::string_view where = slot.Run.Detail;
      // Drops everything through the first ", " so the program's name is not said twice:
      // "PkZip.Exe, looked for as X" leaves "looked for as X". Without a comma the text stays
      // whole, and an empty one adds nothing.
      if (const std::size_t comma = where.find(", "); comma != std::string_view::npos) where.remove_prefix(comma + 2);
      return "the archiver " + program + " was not found" + (where.empty() ? "" : ": " + std::string(where));
    }
    case FailCause::Signal:
      return "the archiver " + program + " was killed by signal " + std::to_string(slot.Run.Signal);
    case FailCause::ArchiveMissing:
      // An empty Detail means there was no archive to name because nothing was left to pack;
      // otherwise it names the missing one.
      if (slot.Detail.empty()) return "not made: no area archive was left to pack";
      return "the archiver " + program + " ended well, but its archive " + slot.Detail + " is missing";
    case FailCause::NoReader: return "the archive could not be read back: " + slot.Detail;
    case FailCause::TestFailed:
      // A reader that was killed tested nothing: the archive may be good.
      if (slot.Run.Signal != 0)
        return "the reader 7z was killed by signal " + std::to_string(slot.Run.Signal) + " while it read back " +
               (slot.Detail.empty() ? "the archive" : slot.Detail);
      return "the archive failed its test" + (slot.Detail.empty() ? "" : ": " + slot.Detail);
    case FailCause::FilesMissing: return slot.Detail;  // says it all, names included
    case FailCause::CarryFailed:
      return "the previous copy could not be carried over" + (slot.Detail.empty() ? "" : " from " + slot.Detail) +
             (slot.CarryTrouble.empty() ? "" : ": " + slot.CarryTrouble);
    case FailCause::HeldBack: return "kept as it was, not replaced by an incomplete backup";
    case FailCause::ExitStatus:
    case FailCause::StartFailed:
    case FailCause::None: break;
  }
  // ExitStatus, StartFailed and None arrive here, and RunCause works out the wording again from
  // the run itself.
  return RunCause(slot.Run, program);
}
