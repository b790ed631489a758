// SPDX-License-Identifier: MIT
// run_report.cpp: the run as a JSON object (nlohmann-json) and as metrics.
//
// The JSON's shape is part of the program's interface: keys are only ever
// added, never renamed or given another type, and "version" says which
// program wrote it. Every key is always there; what does not apply is null
// (or an empty list), so a script need not test for a key before reading it.
#include "report/run_report.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "config/backup_names.h"
#include "console/version.h"
#include "platform/cp437.h"
#include "platform/dos_clock.h"

namespace {

// Keys in the order the manual page lists them.
using json = nlohmann::ordered_json;

// Incremented when a key is added, so that a script can ask for the keys
// it needs.
constexpr int ShapeVersion = 1;

// These words are values in the JSON that scripts compare with, so changing one breaks them. None,
// the state of a slot the run did not get to, leaves the switch and becomes "not-reached".
const char* SlotWord(SlotResult r) {
  switch (r) {
    case SlotResult::Done: return "done";
    case SlotResult::Empty: return "empty";
    case SlotResult::Skipped: return "skipped";
    case SlotResult::Failed: return "failed";
    case SlotResult::None: break;
  }
  return "not-reached";
}

// Used for areas and for the combined archive, in both cases only when the slot's result is
// Failed; otherwise the callers write null.
const char* CauseWord(FailCause c) {
  switch (c) {
    case FailCause::DirectoryMissing: return "directory-missing";
    case FailCause::DamagedRecord: return "damaged-record";
    case FailCause::NoWorkDir: return "no-work-dir";
    case FailCause::ProgramNotFound: return "program-not-found";
    case FailCause::StartFailed: return "start-failed";
    case FailCause::ExitStatus: return "exit-status";
    case FailCause::Signal: return "signal";
    case FailCause::ArchiveMissing: return "archive-missing";
    case FailCause::NoReader: return "no-reader";
    case FailCause::TestFailed: return "test-failed";
    case FailCause::FilesMissing: return "files-missing";
    case FailCause::CarryFailed: return "carry-failed";
    case FailCause::HeldBack: return "held-back";
    case FailCause::None: break;
  }
  return "none";
}

const char* OmitWord(OmitCause c) {
  switch (c) {
    case OmitCause::Unreadable: return "unreadable";
    case OmitCause::NameNotRestored: return "name-not-restorable";
    case OmitCause::TooLarge: return "too-large";
  }
  return "unknown";
}

// An empty string in the record means there is nothing to tell, and the JSON says that with null
// rather than "".
json OrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

// An instant as local time with its offset: "2026-12-25T02:00:01+01:00".
json TimeText(std::int64_t epoch) {
  // Zero stands for a time that was not set, and must not come out as a date in 1970.
  if (epoch == 0) return nullptr;
  // The wall time is held as seconds as if it were UTC, so gmtime_r can split it into fields
  // without applying the time zone a second time. The difference from the true instant is the
  // offset: 3600 seconds become 60 minutes, shown as +01:00.
  const std::int64_t wall = dos::LocalWallSeconds(epoch);
  const std::int64_t offset = (wall - epoch) / 60;
  const std::time_t t = static_cast<std::time_t>(wall);
  struct tm f {};
  ::gmtime_r(&t, &f);
  char text[80];
  // The sign is chosen from the whole offset and the hours and minutes come from its absolute
  // value. An offset of -210 minutes gives -03:30, and one of -30 still gives -00:30, where
  // dividing the signed value would lose the minus.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", f.tm_year + 1900, f.tm_mon + 1,
                f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec, offset < 0 ? '-' : '+',
                static_cast<int>((offset < 0 ? -offset : offset) / 60), static_cast<int>((offset < 0 ? -offset : offset) % 60));
  return text;
}

// "Main": area n's name, as its archive is named.
std::string_view TrimmedStem(int n) { return AreaBaseName(n); }

json AreaJson(const SlotReport& slot, int n) {
  // A default json value is null, so the array is asked for by name; an area that left nothing out
  // then shows an empty list.
  json files = json::array();
  for (const OmittedFile& f : slot.Omitted)
    files.push_back({{"name", f.Name},
                     {"cause", OmitWord(f.Cause)},
                     {"note", OrNull(f.Note)},
                     {"last_copy_carried", f.Carried},
                     {"last_copy_date", OrNull(f.CarriedDate)}});
  // nlohmann-json turns a braced list into an object when each element is a pair that starts with
  // a string. Fields that belong to one result are tied to it: cause and detail to Failed,
  // archive_size to Done, carried_date to Carried, so a value left in the slot does not show under
  // another state.
  return {{"area", n},
          {"name", std::string(TrimmedStem(n))},
          {"label", std::string(Area(n).Label)},
          {"state", SlotWord(slot.Result)},
          {"cause", slot.Result == SlotResult::Failed ? json(CauseWord(slot.Cause)) : json(nullptr)},
          {"detail", slot.Result == SlotResult::Failed ? OrNull(slot.Detail) : json(nullptr)},
          {"files", slot.Files},
          {"bytes", slot.Bytes},
          {"archive_size", slot.Result == SlotResult::Done ? json(slot.ArchiveSize) : json(nullptr)},
          {"changed_while_packed", slot.Changed},
          {"carried", slot.Carried},
          {"reused", slot.Reused},
          {"carried_date", slot.Carried ? OrNull(slot.CarriedDate) : json(nullptr)},
          {"files_left_out", files}};
}

json OffsiteJson(const OffsiteOutcome& o) {
  json lines = json::array();
  for (const std::string& l : o.LastLines) lines.push_back(l);
  json purged = json::array();
  for (const std::string& n : o.PurgedNames) purged.push_back(n);
  // Done and Failed are the states that report on an attempt; in the others the archive name, size
  // and duration are null. The destination is narrower still and needs Done, since a failed copy
  // has no place to name.
  const bool made = o.State == OffsiteState::Done || o.State == OffsiteState::Failed;
  return {{"state", StateName(o.State)},
          {"remote", OrNull(o.Remote)},
          {"archive", made ? OrNull(o.Name) : json(nullptr)},
          {"destination", o.State == OffsiteState::Done ? OrNull(o.Destination) : json(nullptr)},
          {"size", made ? json(o.Size) : json(nullptr)},
          {"hash_type", OrNull(o.HashType)},
          {"hash", OrNull(o.Hash)},
          {"failed_step", o.State == OffsiteState::Failed ? json(StepName(o.Step)) : json(nullptr)},
          {"reason", OrNull(o.Reason)},
          {"rclone_lines", lines},
          {"purged", purged},
          {"duration_ms", made ? json(o.ElapsedMs) : json(nullptr)}};
}

// One metric; its value a whole number, or with decimals places after the point.
void Metric(std::string& out, const char* name, const char* type, const char* help, double value, int decimals = 0) {
  // A whole number is printed by default; with decimals at 3, a value of 1.5 becomes 1.500.
  char number[64];
  std::snprintf(number, sizeof number, "%.*f", decimals, value);
  // The help text goes in unescaped, so it must hold no backslash or line feed. The sample line at
  // the end is name, one space, number, which is the form KeptTimesIn looks for when it reads the
  // file back.
  out += "# HELP ";
  out += name;
  out += ' ';
  out += help;
  out += "\n# TYPE ";
  out += name;
  out += ' ';
  out += type;
  out += '\n';
  out += name;
  out += ' ';
  out += number;
  out += '\n';
}

}  // namespace

const char* ResultWord(int exitCode) {
  switch (exitCode) {
    case 0: return "ok";
    case 1: return "refused";
    case 2: return "no-purge-age";
    case 10: return "failed";
    case 11: return "files-left-out";
    case 12: return "offsite-failed";
    case 33: return "locked";
    case 255: return "interrupted";
    default: break;
  }
  // Codes 129 to 159 follow the shell's convention of 128 plus the signal number, so 130 (SIGINT)
  // is "interrupted". Other unlisted codes, such as 3 or 160, are "stopped".
  return exitCode > 128 && exitCode < 160 ? "interrupted" : "stopped";
}

bool IsBackupSuccess(int exitCode) { return exitCode == 0 || exitCode == 11 || exitCode == 12; }

// The nested lists are built first and joined into one object at the end. Without a Backup record
// the areas list stays empty, and the archive and the totals stay null, so the keys are the same
// for every command.
std::string RunJson(const RunReport& r) {
  json areas = json::array();
  json archive = nullptr;
  std::size_t leftOut = 0;
  if (r.Backup) {
    for (int n = 1; n <= AreaCount; ++n) areas.push_back(AreaJson(r.Backup->Slot[n], n));
    const SlotReport& c = r.Backup->Slot[CombinedSlot];
    // A held-back combined archive is stored as Failed, but its state is shown as "kept" because
    // the older file still stands. Its cause still reads "held-back".
    const bool kept = c.Result == SlotResult::Failed && c.Cause == FailCause::HeldBack;
    const bool made = c.Result == SlotResult::Done;
    // The record's name is code page 437 text; JSON and the file's Linux
    // name are UTF-8.
    const std::string name = cp437::NameToUtf8(r.Backup->CombinedName);
    archive = {{"name", OrNull(name)},
               {"path", made && !r.BackupDir.empty() ? json(r.BackupDir + "/" + name) : json(nullptr)},
               {"state", kept ? "kept" : SlotWord(c.Result)},
               {"cause", c.Result == SlotResult::Failed ? json(CauseWord(c.Cause)) : json(nullptr)},
               {"size", c.Result == SlotResult::Done ? json(c.ArchiveSize) : json(nullptr)},
               {"reused", c.Result == SlotResult::Done && c.Reused}};
    leftOut = r.Backup->OmittedCount();
  }
  json listed = json::array();
  for (const ListedArchive& a : r.Listed) {
    // This list hides the outer areas on purpose of scope: it belongs to one listed archive, while
    // the outer one holds the slots of this run's backup.
    json areas = json::array();
    for (const ListedArea& area : a.Areas) {
      // Null and an empty list differ here. Null means the files were not asked for or could not
      // be read; an empty list means the area was read and holds none.
      json files = nullptr;
      if (area.FilesListed && area.Cause.empty()) {
        files = json::array();
        for (const ListedFile& f : area.Files)
          files.push_back({{"name", f.Name}, {"size", f.Size}, {"modified", OrNull(f.Modified)}, {"link", f.IsLink}});
      }
      areas.push_back({{"name", area.Name}, {"member", area.Member}, {"files", files}, {"cause", OrNull(area.Cause)}});
    }
    listed.push_back({{"name", a.Name},
                      {"path", a.Path},
                      {"modified", OrNull(a.Modified)},
                      {"size", a.Size},
                      {"cause", OrNull(a.Cause)},
                      {"areas", areas}});
  }
  json lines = json::array();
  for (const ReportLine& l : r.Lines) lines.push_back({{"kind", l.Kind}, {"text", l.Text}});
  json checks = json::array();
  for (const CheckLine& c : r.Checks) checks.push_back({{"verdict", c.Verdict}, {"what", c.What}, {"text", c.Text}});
  // Only the area slots are summed. The combined archive is made from the areas, so adding its
  // slot would mix in a count of something else.
  std::uint64_t files = 0, bytes = 0;
  if (r.Backup)
    for (int n = 1; n <= AreaCount; ++n) {
      files += r.Backup->Slot[n].Files;
      bytes += r.Backup->Slot[n].Bytes;
    }
  // ordered_json keeps the keys in the order written here, so moving a line changes the output.
  const json j = {{"program", "qmbackup"},
                  {"version", std::string(VersionText)},
                  {"shape", ShapeVersion},
                  {"command", r.Command},
                  {"exit_code", r.ExitCode},
                  {"result", ResultWord(r.ExitCode)},
                  {"started", TimeText(r.StartedAt)},
                  {"ended", TimeText(r.EndedAt)},
                  {"duration_ms", r.DurationMs},
                  {"backup_dir", OrNull(r.BackupDir)},
                  {"files", r.Backup ? json(files) : json(nullptr)},
                  {"bytes", r.Backup ? json(bytes) : json(nullptr)},
                  {"files_left_out", r.Backup ? json(leftOut) : json(nullptr)},
                  {"archive", archive},
                  {"areas", areas},
                  {"offsite", OffsiteJson(r.Offsite)},
                  {"checks", checks},
                  {"listed", listed},
                  {"lines", lines}};
  // The indent of -1 keeps the object on one line. With the replace handler, a file name that is
  // not valid UTF-8 gets the replacement character; the default handler would throw and the whole
  // report would be lost.
  return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The three times move independently, and those that do not qualify pass through unchanged. A
// backup that ends with 12 moves LastBackup but not LastSuccess; an "offsite" run whose copy is
// Done moves LastOffsite alone.
KeptTimes KeptAfter(const RunReport& r, KeptTimes kept) {
  if (r.Command == "backup" && r.ExitCode == 0) kept.LastSuccess = r.EndedAt;
  if (r.Command == "backup" && IsBackupSuccess(r.ExitCode)) kept.LastBackup = r.EndedAt;
  if (r.Offsite.State == OffsiteState::Done) kept.LastOffsite = r.EndedAt;
  return kept;
}

// The last-run gauges are written whatever the command was, with 0 for backup figures when there
// is no Backup record. The kept times come from the argument, so the caller has to run KeptAfter
// first for this run to count in them.
std::string MetricsText(const RunReport& r, const KeptTimes& kept) {
  std::string out;
  std::uint64_t bytes = 0, archive = 0;
  int failed = 0;
  if (r.Backup) {
    for (int n = 1; n <= AreaCount; ++n) {
      // Failed areas are counted without the combined slot, so one failed area that holds the
      // combined archive back gives 1, not 2.
      bytes += r.Backup->Slot[n].Bytes;
      if (r.Backup->Slot[n].Result == SlotResult::Failed) ++failed;
    }
    const SlotReport& c = r.Backup->Slot[CombinedSlot];
    if (c.Result == SlotResult::Done) archive = c.ArchiveSize;
  }
  Metric(out, "qmbackup_last_run_end_timestamp_seconds", "gauge", "When the last run of qmbackup ended.",
         static_cast<double>(r.EndedAt));
  Metric(out, "qmbackup_last_run_exit_code", "gauge",
         "Exit code of the last run (0 clean, 10 failed, 11 files left out, 12 off-site copy failed).", r.ExitCode);
  // Milliseconds become seconds with three decimals, so 1234 ms is written as 1.234 and nothing is
  // rounded away.
  Metric(out, "qmbackup_last_run_duration_seconds", "gauge", "How long the last run took.",
         static_cast<double>(r.DurationMs) / 1000.0, 3);
  Metric(out, "qmbackup_last_run_bytes", "gauge", "Bytes of the files the last run read from the areas.",
         static_cast<double>(bytes));
  Metric(out, "qmbackup_last_run_archive_bytes", "gauge", "Size of the combined archive the last run made (0: none).",
         static_cast<double>(archive));
  Metric(out, "qmbackup_last_run_areas_failed", "gauge", "Areas that failed in the last run.", failed);
  Metric(out, "qmbackup_last_run_files_left_out", "gauge", "Files left out of the last run's backup.",
         r.Backup ? static_cast<double>(r.Backup->OmittedCount()) : 0.0);
  // Each state but Off counts as configured, so a run that did not get as far as the copy shows
  // configured 1 and ok 0.
  const bool offsiteSet = r.Offsite.State != OffsiteState::Off;
  Metric(out, "qmbackup_offsite_configured", "gauge", "1 when an off-site place is set.", offsiteSet ? 1 : 0);
  Metric(out, "qmbackup_last_run_offsite_ok", "gauge",
         "1 when the last run's off-site copy was put in place, 0 when it failed or was not made.",
         r.Offsite.State == OffsiteState::Done ? 1 : 0);
  // An unknown time is left out, because a 0 would read as a backup made in 1970. KeptTimesIn
  // finds no such line and returns 0, so "unknown" survives from run to run.
  if (kept.LastSuccess)
    Metric(out, "qmbackup_last_success_timestamp_seconds", "gauge", "When the last clean backup run (exit 0) ended.",
           static_cast<double>(kept.LastSuccess));
  if (kept.LastBackup)
    Metric(out, "qmbackup_last_backup_timestamp_seconds", "gauge",
           "When the last run that made and verified a backup here ended (exit 0, 11 or 12).",
           static_cast<double>(kept.LastBackup));
  if (kept.LastOffsite)
    Metric(out, "qmbackup_offsite_last_success_timestamp_seconds", "gauge",
           "When a copy was last put in place off-site.", static_cast<double>(kept.LastOffsite));
  return out;
}

// This reads back what MetricsText wrote, so the three names must be the same in both functions.
// If one is changed on one side only, that time is forgotten at the next run.
KeptTimes KeptTimesIn(std::string_view text) {
  KeptTimes kept;
  struct Key {
    std::string_view Name;
    // The pointer to member ties each name to the field it fills, so one loop serves all three.
    std::int64_t KeptTimes::*Field;
  } keys[] = {{"qmbackup_last_success_timestamp_seconds", &KeptTimes::LastSuccess},
              {"qmbackup_last_backup_timestamp_seconds", &KeptTimes::LastBackup},
              {"qmbackup_offsite_last_success_timestamp_seconds", &KeptTimes::LastOffsite}};
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // Without a line feed, nl is npos and substr takes the rest of the text. The next statement
    // then empties the view, which ends the loop after a last line that was not closed.
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    for (const Key& k : keys) {
      // The length is checked first, so that indexing the byte after the name is within the line
      // and at least one character of value follows. The space keeps a longer name with the same
      // beginning from matching, and the HELP and TYPE lines fail because they start with #.
      if (line.size() <= k.Name.size() + 1 || line.substr(0, k.Name.size()) != k.Name || line[k.Name.size()] != ' ')
        continue;
      // strtod needs a terminated string, which a view into the middle of the text is not, so the
      // number is copied.
      const std::string number(line.substr(k.Name.size() + 1));
      char* end = nullptr;
      const double v = std::strtod(number.c_str(), &end);
      // A value without digits leaves end at the start and is ignored. The bounds also turn away
      // zero, negative numbers, infinity and NaN, which compares false, so the cast to a 64-bit
      // integer is always in range. If a name occurs twice, the later valid line wins.
      if (end != number.c_str() && v > 0 && v < 1e13) kept.*k.Field = static_cast<std::int64_t>(v);
    }
  }
  return kept;
}
