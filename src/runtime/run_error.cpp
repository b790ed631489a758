// SPDX-License-Identifier: MIT
// run_error.cpp: the run-time error stop and the plain end of the process.
//
// The DOS program stopped with "Runtime error N"; the number is also the
// exit code. A short reading of the number follows it, since a sysop reads
// this line in a cron mail without the DOS manual at hand.
#include "runtime/run_error.h"

#include <cstdio>
#include <string>

#include "console/crt.h"
#include "console/run_output.h"
#include "platform/dos_error.h"
#include "platform/dos_path_explain.h"
#include "platform/process_exit.h"

namespace {

const char* Meaning(int code) {
  switch (code) {
    case dos::FileNotFound: return "file not found";
    case dos::PathNotFound: return "path not found";
    case dos::AccessDenied: return "access denied";
    case dos::InvalidFormat: return "invalid program format";
    case dos::InvalidDrive: return "invalid drive";
    case dos::DiskReadError: return "read past the end of a file";
    case dos::DiskWriteError: return "disk write error";
    case dos::FileNotOpen: return "file not open";
    case dos::RangeCheck: return "range check error";
    default: return nullptr;
  }
}

}  // namespace

namespace {

StopReport PendingStopReport = nullptr;

// The stop's line, and a second one when given, where the sysop sees it.
[[noreturn]] void Stop(int code, const std::string& detail) {
  char line[80];
  const char* meaning = Meaning(code);
  if (meaning)
    std::snprintf(line, sizeof line, "Runtime error %d (%s)", code, meaning);
  else
    std::snprintf(line, sizeof line, "Runtime error %d", code);
  if (crt::OnTerminal()) {
    crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
    crt::GotoXY(1, crt::ScreenRows);
    crt::TextColor(7);
    crt::WriteLn();
    crt::Write(line);
    crt::WriteLn();
    if (!detail.empty()) {
      crt::Write(detail);
      crt::WriteLn();
    }
  } else {
    crt::EndInFailure();  // what led to the stop goes with it
    RunLine(LineKind::Failure, line);
    if (!detail.empty()) RunLine(LineKind::Failure, detail);
  }
  if (StopReport report = PendingStopReport) {
    PendingStopReport = nullptr;  // a stop inside the report does not report again
    code = report(code);
  }
  dos::Terminate(code);
}

}  // namespace

void SetStopReport(StopReport report) { PendingStopReport = report; }

void RunError(int code) { Stop(code, {}); }

void RunErrorAt(int code, std::string_view dosPath) { RunErrorAt(code, dosPath, {}); }

void RunErrorAt(int code, std::string_view dosPath, std::string_view cause) {
  const dos::PathReport report = dos::ExplainDosPath(dosPath);
  std::string detail = "  " + std::string(dosPath) + ": " +
                       (cause.empty() || report.Host.empty() ? report.Text() : report.Host + ": " + std::string(cause));
  // A damaged record can hold control bytes (zeros): shown, never sent.
  for (char& c : detail)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  Stop(code, detail);
}

void Halt(int code) {
  if (code != 0) crt::EndInFailure();  // a refusal's message is a failure's
  dos::Terminate(code);
}
