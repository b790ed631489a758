// SPDX-License-Identifier: MIT
// child_runner.cpp: the runner that starts real child programs: the
// archiver through ExecProgram, a captured host program directly (never
// through a shell), its output on a pipe since no one watches it; a pair of
// captured programs at the same time.
#include "backup/child_runner.h"

#include <map>

#include "platform/child_process.h"
#include "platform/dos_error.h"
#include "platform/host_program.h"

namespace {

// The host program's argument vector: argv[0] the program, then args, then
// the null pointer; false when an argument holds a NUL (no program could
// be given it whole).
bool ArgvOf(const std::string& program, const std::vector<std::string>& args, std::vector<const char*>& argv) {
  for (const std::string& a : args)
    if (a.find('\0') != std::string::npos) return false;
  argv.clear();
  argv.reserve(args.size() + 2);
  argv.push_back(program.c_str());
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return true;
}

ChildRun RunOfResult(const dos::ChildResult& r) {
  ChildRun run = RunOf(r.Error, r.ExitStatus);
  run.Signal = r.Signal;
  return run;
}

// Output kept, never shown: a pipe (see dos::ChildChannel).
dos::ChildOptions CapturedOptions(CapturedOutput sink, void* context) {
  dos::ChildOptions options;
  options.Sink = sink;
  options.Context = context;
  options.Channel = dos::ChildChannel::Pipe;
  return options;
}

class HostRunner final : public ChildRunner {
 public:
  ChildRun Archiver(std::string_view path, const CommandTail& tail) override {
    return ExecProgram(path, tail);
  }

  ChildRun Captured(std::string_view name, const std::vector<std::string>& args,
                    CapturedOutput sink, void* context) override {
    const std::string& program = Located(name);
    if (program.empty()) return RunOf(dos::FileNotFound, 0, std::string(name));
    std::vector<const char*> argv;
    if (!ArgvOf(program, args, argv)) return RunOf(dos::PathNotFound, 0);
    return RunOfResult(dos::RunChild(argv.data(), CapturedOptions(sink, context)));
  }

  // Both started at once: on a machine with a CPU to spare, the pair takes
  // the time of the longer run instead of the sum of both. On one CPU they
  // would only take turns, so there they run one after the other.
  void CapturedPair(const CapturedStart& first, const CapturedStart& second, ChildRun& firstRun,
                    ChildRun& secondRun) override {
    if (Processors() < 2) return ChildRunner::CapturedPair(first, second, firstRun, secondRun);
    const CapturedStart* starts[2] = {&first, &second};
    ChildRun* runs[2] = {&firstRun, &secondRun};
    std::vector<const char*> argv[2];
    dos::ChildStart start[2];
    std::size_t index[2], count = 0;  // index[k]: which of the two start[k] is
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string& program = Located(starts[i]->Name);
      if (program.empty()) {
        *runs[i] = RunOf(dos::FileNotFound, 0, std::string(starts[i]->Name));
      } else if (!ArgvOf(program, *starts[i]->Args, argv[i])) {
        *runs[i] = RunOf(dos::PathNotFound, 0);
      } else {
        start[count].Argv = argv[i].data();
        start[count].Options = CapturedOptions(starts[i]->Sink, starts[i]->Context);
        index[count++] = i;
      }
    }
    dos::ChildResult result[2];
    dos::RunChildren(start, result, count);
    for (std::size_t k = 0; k < count; ++k) *runs[index[k]] = RunOfResult(result[k]);
  }

 private:
  // Asked once: the affinity of a run does not change.
  int Processors() {
    if (processors_ == 0) processors_ = dos::UsableProcessors();
    return processors_;
  }
  int processors_ = 0;

  // The host program of a name, looked for along PATH once (the reader is
  // started twice an area), a wrapper script seen through. A program not
  // found is looked for again.
  const std::string& Located(std::string_view name) {
    auto it = located_.find(name);
    if (it == located_.end() || it->second.empty())
      it = located_.insert_or_assign(std::string(name), dos::DirectProgram(dos::FindHostProgram(name)))
               .first;
    return it->second;
  }
  std::map<std::string, std::string, std::less<>> located_;
};

}  // namespace

void ChildRunner::CapturedPair(const CapturedStart& first, const CapturedStart& second, ChildRun& firstRun,
                               ChildRun& secondRun) {
  firstRun = Captured(first.Name, *first.Args, first.Sink, first.Context);
  secondRun = Captured(second.Name, *second.Args, second.Sink, second.Context);
}

ChildRunner& HostChildRunner() {
  static HostRunner runner;
  return runner;
}
