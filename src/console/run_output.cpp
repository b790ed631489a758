// SPDX-License-Identifier: MIT
// run_output.cpp: where a run's report lines go.
//
// The lines of the console's headless echo go to standard output as well;
// it is flushed first, so a mail that merges both streams reads in order.
#include "console/run_output.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "console/crt.h"
#include "platform/process_exit.h"
#include "platform/std_streams.h"

namespace {

struct KeptLine {
  LineKind Kind;
  std::string Text;
};

std::unordered_set<std::string> Seen;
std::vector<KeptLine> Kept;
bool Verbose = false;
RunLineObserver Observer = nullptr;
std::string InterruptedWhat;

const char* JournalPrefix(LineKind kind) {
  switch (kind) {
    case LineKind::Info: return "<6>";
    case LineKind::Warning: return "<4>";
    case LineKind::Failure: return "<3>";
  }
  return "";
}

void WriteLine(dos::StdStream stream, LineKind kind, std::string_view text, bool journal) {
  std::string line;
  line.reserve(text.size() + 4);
  if (journal) line += JournalPrefix(kind);
  // Names from the disk or a damaged record may hold control bytes: shown
  // as "?", never sent to a terminal or a mail as they are.
  for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  line += '\n';
  dos::WriteStdStream(stream, line.data(), line.size());
}

}  // namespace

bool FirstTimeLine(std::string_view text) {
  if (text.empty()) return true;
  return Seen.emplace(text).second;
}

void RunLine(LineKind kind, std::string_view text) {
  if (FirstTimeLine(text)) WriteReportLine(kind, text);
}

void ObserveRunLines(RunLineObserver observer) { Observer = observer; }

void WriteReportLine(LineKind kind, std::string_view text) {
  if (Observer) Observer(kind, text);
  if (crt::OnTerminal()) {
    Kept.push_back({kind, std::string(text)});
    return;
  }
  crt::Flush();
  const dos::StdStream stream = kind == LineKind::Info ? dos::StdStream::Out : dos::StdStream::Err;
  WriteLine(stream, kind, text, dos::StdStreamIsJournal(stream));
}

void SetVerboseOutput(bool on) { Verbose = on; }
void SetInterruptedWhat(std::string_view what) { InterruptedWhat.assign(what); }
bool VerboseOutput() { return Verbose; }
bool ChildLinesShown() { return Verbose || crt::OnTerminal(); }

void WriteKeptRunLines() {
  // The terminal's main screen shows standard output; the lines stay
  // together there in the order they came.
  for (const KeptLine& k : Kept) WriteLine(dos::StdStream::Out, k.Kind, k.Text, false);
  Kept.clear();
  // A break ends the run before its closing line: say so under the last
  // screen, so that it is not taken for a finished one.
  if (const int sig = dos::PendingBreak(); sig != 0 && !InterruptedWhat.empty()) {
    WriteLine(dos::StdStream::Out, LineKind::Failure,
              InterruptedWhat + " interrupted (" + dos::BreakName(sig) + ").", false);
    InterruptedWhat.clear();
  }
}
