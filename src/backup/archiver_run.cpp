// SPDX-License-Identifier: MIT
// archiver_run.cpp: the child run and the capture of its console output
// in the activity window.
//
// The DOS program hooked the fast console output while the archiver ran, so
// that every character the child wrote landed in the window. Here the child
// writes to a pseudo-terminal where its lines are shown in the window, and
// to a pipe where they are written out as plain lines (--verbose without a
// terminal) or only kept. The archivers write a line at a time to a pipe
// too, and a pseudo-terminal's own work slows the archiver that writes to
// it (x1.07 of a headless run at 10,000 files with --verbose, against
// x0.98 on a pipe). Its bytes, escape sequences dropped and UTF-8 mapped to
// code page 437, go through the console writer while the capture is on. The DOS run-a-child service cut the tail at 126
// characters; this platform has no such limit, so every argument reaches
// the archiver whole.
#include "backup/archiver_run.h"

#include <string>

#include "backup/archiver_lines.h"
#include "backup/child_runner.h"
#include "backup/output_tail.h"
#include "backup/program_search.h"
#include "console/crt.h"
#include "console/run_output.h"
#include "platform/child_output_filter.h"
#include "platform/child_process.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"

void CommandTail::AddSwitches(std::string_view switches) {
  while (!switches.empty()) {
    std::size_t blank = switches.find(' ');
    std::string_view word = switches.substr(0, blank);
    AddArg(word);
    if (blank == std::string_view::npos) break;
    switches.remove_prefix(blank + 1);
  }
}

void CommandTail::AddArg(std::string_view arg) {
  if (arg.empty() || Count >= MaxArgs) return;
  Arg[Count++].Assign(arg);
}

namespace {

// The child's output on its way to the console writer, where its lines
// are shown (a terminal's activity window, --verbose); its last lines are
// kept either way. A tab goes on to the next multiple of eight columns of
// the window, as the DOS console expanded it.
struct ConsoleSink {
  dos::ChildOutputFilter Filter;
  ArchiverLines Last;
  bool Shown = true;
  // On a pipe a line feed comes alone; a terminal puts a carriage return
  // before it, and the window's line feed (as the DOS console's) keeps the
  // column: it is given that return here.
  bool AddReturns = false;
  // Where nothing is shown only the last lines matter: the end of the raw
  // output is kept and read once, at the end, instead of every byte as it
  // comes (an archiver writes a line per file).
  OutputTail Raw{16 * 1024};  // 20 lines of up to 800 bytes

  void Take(const char* text, std::size_t n) {
    if (Shown) Write(text, n);
    Last.Feed(std::string_view(text, n));
  }

  void Write(const char* text, std::size_t n) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (text[i] == '\n' && AddReturns) {
        crt::Write(std::string_view(text + start, i - start));
        crt::Write('\r');
        start = i;  // the line feed goes with what follows
        continue;
      }
      if (text[i] != '\t') continue;
      crt::Write(std::string_view(text + start, i - start));
      int width = crt::WindowRight() - crt::WindowLeft() + 1;
      int col = crt::WhereX();
      int stop = ((col - 1) / 8 + 1) * 8 + 1;
      for (; col < stop && col <= width; ++col) crt::Write(' ');
      start = i + 1;
    }
    crt::Write(std::string_view(text + start, n - start));
  }

  void Filtered(const char* bytes, std::size_t count) {
    char out[1024 + 1];
    while (count > 0) {
      std::size_t part = count < 1024 ? count : 1024;
      Take(out, Filter.Feed(bytes, part, out));
      bytes += part;
      count -= part;
    }
  }

  static void Receive(void* context, const char* bytes, std::size_t count) {
    auto* self = static_cast<ConsoleSink*>(context);
    if (self->Shown) self->Filtered(bytes, count);
    else self->Raw.Add(bytes, count);
  }

  // The child has gone quiet: show what it wrote.
  static void Idle(void*) { crt::Flush(); }

  std::vector<std::string> Finish() {
    char out[1024 + 1];
    if (!Shown) {
      // Filtered whole (an escape sequence may span lines), then only its
      // last lines taken in.
      std::string_view lines = Raw.WholeLines();
      std::string text;
      text.reserve(lines.size() + 4);
      while (!lines.empty()) {
        const std::size_t part = lines.size() < 1024 ? lines.size() : 1024;
        text.append(out, Filter.Feed(lines.data(), part, out));
        lines.remove_prefix(part);
      }
      text.append(out, Filter.Finish(out));
      Last.FeedLast(text);
      return Last.Finish();
    }
    Take(out, Filter.Finish(out));
    return Last.Finish();
  }
};

}  // namespace

ChildRun ExecProgram(std::string_view path, const CommandTail& tail) {
  const ProgramSearch found = SearchProgram(path);
  if (!found.Found()) {
    ChildRun missing{};
    missing.Error = dos::FileNotFound;
    missing.Detail = found.Looked;
    return missing;
  }
  const std::string& host = found.HostPath;

  // The argument vector points into host and the tail, both alive until
  // the child has ended.
  const char* argv[CommandTail::MaxArgs + 2];
  argv[0] = host.c_str();
  int count = tail.Count < CommandTail::MaxArgs ? tail.Count : CommandTail::MaxArgs;
  for (int i = 0; i < count; ++i) {
    // A NUL byte (from a damaged record) would end the argument early, and
    // the archiver would act on a shorter name, such as the backup
    // directory's parent: no DOS name holds one, so the run is refused.
    if (tail.Arg[i].View().find('\0') != std::string_view::npos) return ChildRun{dos::PathNotFound, 0, {}, {}};
    argv[i + 1] = tail.Arg[i].CStr();
  }
  argv[count + 1] = nullptr;

  ConsoleSink sink;
  sink.Shown = ChildLinesShown();
  dos::ChildOptions options;
  options.Sink = &ConsoleSink::Receive;
  options.Context = &sink;
  options.Idle = sink.Shown ? &ConsoleSink::Idle : nullptr;
  options.Channel = crt::OnTerminal() ? dos::ChildChannel::Terminal : dos::ChildChannel::Pipe;
  sink.AddReturns = sink.Shown && options.Channel == dos::ChildChannel::Pipe;
  options.Cols = ActivityRight - ActivityLeft + 1;
  options.Rows = ActivityBottom - ActivityTop + 1;
  crt::Flush();
  dos::ChildResult r = dos::RunChild(argv, options);
  ChildRun run{r.Error, r.ExitStatus, {}, sink.Finish(), r.Signal};
  crt::Flush();
  return run;
}

ChildRun RunArchiver(ChildRunner& runner, std::string_view archiverDir, std::string_view programName,
                     const CommandTail& tail) {
  crt::Window(ActivityLeft, ActivityTop, ActivityRight, ActivityBottom);
  crt::ClrScr();
  crt::TextColor(8);
  LString<255> path = MakeLString<255>(archiverDir);
  path.Append(programName);
  crt::SetCapture(true);
  ChildRun result = runner.Archiver(path.View(), tail);
  crt::SetCapture(false);
  return result;
}
