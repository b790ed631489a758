// SPDX-License-Identifier: MIT
// record_file.cpp: one whole record from a configuration file.
//
// The DOS program opened both files for reading and writing and retried a
// denied open for ever, and took a short file as a full record. Here the file
// is opened for reading only, a denial is retried for about ten seconds and
// then reported, and a short file is refused: a record is never used with
// part of it missing, and nothing is copied into the caller's record unless
// the whole of it was read.
#include "config/record_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/crt.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "runtime/run_error.h"

namespace {

constexpr std::size_t LargestRecord = 7076;

void Indented(std::string_view text) {
  crt::Write("        ");
  crt::WriteLn(text);
}

}  // namespace

void WriteFileNotice(std::string_view problem, std::string_view remedy) {
  crt::WriteLn();
  crt::TextColor(11);
  Indented(problem);
  crt::WriteLn();
  crt::TextColor(15);
  Indented(remedy);
  crt::WriteLn();
}

void WriteFileNotice(std::string_view problem, std::string_view where, std::string_view remedy) {
  crt::WriteLn();
  crt::TextColor(11);
  Indented(problem);
  Indented(where);
  crt::WriteLn();
  crt::TextColor(15);
  Indented(remedy);
  crt::WriteLn();
}

std::string WhereIsFile(std::string_view dosPath) {
  const dos::PathReport report = dos::ExplainDosPath(dosPath);
  if (report.State == dos::PathState::Exists && report.IsDir) return report.Host + ": a directory, not a file";
  return report.Text();
}

int ReadWholeRecord(std::string_view fileName, void* record, std::size_t size,
                    const RecordRemedy& remedy) {
  static_assert(LargestRecord < 16384, "the read buffer lives on the stack");
  std::uint8_t buf[LargestRecord];
  if (size > sizeof buf) RunError(dos::RangeCheck);

  std::size_t got = 0;
  int err = dos::ReadRecord(fileName, buf, size, got);
  char line[320];
  if (err == dos::AccessDenied) {
    // A FIFO or a device in the file's place: no wait makes it a file.
    const dos::PathReport report = dos::ExplainDosPath(fileName);
    if (report.State == dos::PathState::Exists && !report.Special.empty()) {
      std::snprintf(line, sizeof line, "%.*s is not a regular file, and is not read.",
                    static_cast<int>(fileName.size()), fileName.data());
      WriteFileNotice(line, report.Text(), "Put the file itself in its place (a FIFO, a socket or a device cannot hold it).");
      Halt(dos::AccessDenied);
    }
  }
  for (unsigned waited = 0; err == dos::AccessDenied && waited < RetryLimitMs;
       waited += RetryDelayMs) {
    crt::Delay(RetryDelayMs);
    err = dos::ReadRecord(fileName, buf, size, got);
  }

  switch (err) {
    case dos::Ok:
      break;
    case dos::FileNotFound:
    case dos::PathNotFound:
      return dos::FileNotFound;
    case dos::AccessDenied:
      std::snprintf(line, sizeof line, "%.*s cannot be read: access was denied for %u seconds.",
                    static_cast<int>(fileName.size()), fileName.data(), RetryLimitMs / 1000);
      WriteFileNotice(line, remedy.Denied);
      Halt(dos::AccessDenied);
    default:
      RunError(err);
  }
  if (got < size) {
    std::snprintf(line, sizeof line, "%.*s is damaged: it is %zu %s long, the record needs %zu.",
                  static_cast<int>(fileName.size()), fileName.data(), got, got == 1 ? "byte" : "bytes",
                  size);
    WriteFileNotice(line, remedy.Damaged);
    Halt(dos::DiskReadError);
  }
  std::memcpy(record, buf, size);
  return dos::Ok;
}
