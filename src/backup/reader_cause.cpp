// SPDX-License-Identifier: MIT
// reader_cause.cpp: 7z's messages are English whatever the locale (p7zip
// carries no translations); their key phrases name the cause, and the
// first one found, in the order of the table, is the one reported.
#include "backup/reader_cause.h"

#include <string_view>

#include "platform/dos_error.h"

namespace {

struct Phrase {
  std::string_view Said;   // as 7z writes it
  std::string_view Cause;  // as the report says it
};

constexpr Phrase Phrases[] = {
    {"CRC Failed", "its data is damaged (a checksum does not match)"},
    {"Data Error", "its data is damaged"},
    {"Unexpected end of archive", "it ends too early: the file was cut short"},
    {"Headers Error", "its headers are damaged"},
    {"Wrong password", "it is encrypted"},
    {"encrypted", "it is encrypted"},
    {"Is not archive", "not an archive 7z can open"},
    {"Can't open as archive", "not an archive 7z can open"},
    {"Cannot open the file as", "not an archive 7z can open"},
    {"Permission denied", "it may not be read (permission denied)"},
    {"No such file", "the file is gone"},
    {"No space left", "no space left for the reader"},
    {"File too large", "a file is larger than this process may write (its file-size limit)"},
};

}  // namespace

std::string ReaderCause(const ReaderRun& run) {
  if (run.Good()) return {};
  if (run.Status == ReaderStatus::NoReader) return "7z is not installed";
  if (run.Run.Signal != 0) return "the reader was killed (signal " + std::to_string(run.Run.Signal) + ")";
  for (const Phrase& p : Phrases)
    if (run.LastLines.find(p.Said) != std::string::npos) return std::string(p.Cause);
  if (run.Run.Error == dos::FileNotFound || run.Run.Error == dos::PathNotFound) return "the file is gone";
  if (run.Run.Error == dos::AccessDenied) return "it may not be read (permission denied)";
  if (run.Run.Error != dos::Ok) return "the reader could not be started (DOS error " + std::to_string(run.Run.Error) + ")";
  return "the reader ended with exit code " + std::to_string(run.Run.ExitStatus);
}
