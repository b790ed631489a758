// SPDX-License-Identifier: MIT
// child_runner.cpp: the runner that starts real child programs: the
// archiver through ExecProgram, a captured host program directly (never
// through a shell), its output on a pipe since no one watches it.
#include "backup/child_runner.h"

#include <map>

#include "platform/child_process.h"
#include "platform/dos_error.h"
#include "platform/host_program.h"

namespace {

class HostRunner final : public ChildRunner {
 public:
  ChildRun Archiver(std::string_view path, const CommandTail& tail) override {
    return ExecProgram(path, tail);
  }

  ChildRun Captured(std::string_view name, const std::vector<std::string>& args,
                    CapturedOutput sink, void* context) override {
    const std::string& program = Located(name);
    if (program.empty()) return RunOf(dos::FileNotFound, 0, std::string(name));
    for (const std::string& a : args)
      if (a.find('\0') != std::string::npos) return RunOf(dos::PathNotFound, 0);
    std::vector<const char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(program.c_str());
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    dos::ChildOptions options;
    options.Sink = sink;
    options.Context = context;
    options.Channel = dos::ChildChannel::Pipe;
    const dos::ChildResult r = dos::RunChild(argv.data(), options);
    ChildRun run = RunOf(r.Error, r.ExitStatus);
    run.Signal = r.Signal;
    return run;
  }

 private:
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

ChildRunner& HostChildRunner() {
  static HostRunner runner;
  return runner;
}
