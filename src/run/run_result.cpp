// SPDX-License-Identifier: MIT
// run_result.cpp: the result written from the exit chain.
//
// An exit procedure rather than a call at each end: a run ends in many
// places (a refusal, a held lock, the run-time error stop, Ctrl-C), and a
// script reading the JSON or a monitor reading the metrics must learn of
// every one of them, with the exit code the process really ends with.
#include "run/run_result.h"

#include "backup/run_lock.h"
#include "console/run_output.h"
#include "platform/dos_clock.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/process_exit.h"
#include "platform/result_stream.h"
#include "platform/terminal.h"

namespace {

constexpr std::size_t LargestMetrics = 64 * 1024;

RunReport Report;
bool Json = false;
std::string MetricsFile;
std::uint64_t StartMs = 0;
dos::ExitProcFn PreviousExitProc = nullptr;

void WriteMetrics() {
  LString<255> dosPath;
  if (!dos::MapHostPath(MetricsFile, dosPath)) {
    RunLine(LineKind::Warning, "The metrics file " + MetricsFile + " cannot be named here; it was not written.");
    return;
  }
  std::string previous(LargestMetrics, '\0');
  std::size_t got = 0;
  if (dos::ReadRecord(dosPath.View(), previous.data(), previous.size(), got) != dos::Ok) got = 0;
  previous.resize(got);
  const std::string text = MetricsText(Report, KeptAfter(Report, KeptTimesIn(previous)));
  const int err = dos::WriteRecordAtomic(dosPath.View(), text.data(), text.size());
  if (err != dos::Ok)
    RunLine(LineKind::Warning, "The metrics file " + MetricsFile + " could not be written (DOS error " +
                                   std::to_string(err) + ").");
}

void KeepLine(LineKind kind, std::string_view text) {
  if (Report.Lines.size() >= MaxReportLines) return;
  const char* word = kind == LineKind::Info ? "info" : kind == LineKind::Warning ? "warning" : "failure";
  Report.Lines.push_back({word, std::string(text)});
}

void ResultExitProc() {
  dos::SetExitProc(PreviousExitProc);
  Report.ExitCode = dos::EndingExitCode();
  Report.EndedAt = dos::EpochNow();
  Report.DurationMs = term::NowMs() - StartMs;
  if (!MetricsFile.empty() && Report.ExitCode != ExitRunLocked) WriteMetrics();
  if (Json) dos::WriteResult(RunJson(Report));
}

}  // namespace

void BeginRunResult(const std::string& command, bool json) {
  Report = RunReport{};
  Report.Command = command;
  Report.StartedAt = dos::EpochNow();
  StartMs = term::NowMs();
  Json = json;
  if (json) {
    dos::KeepStdoutForResult();
    ObserveRunLines(&KeepLine);
  }
  PreviousExitProc = dos::GetExitProc();
  dos::SetExitProc(&ResultExitProc);
}

RunReport& RunResult() { return Report; }

void SetMetricsFile(const std::string& hostPath) { MetricsFile = hostPath; }
