// SPDX-License-Identifier: MIT
// child_process.h: running a native program as a child and waiting for it.
//
// The child is started directly (execv, never through a shell), its
// standard input read from /dev/null. Its standard output and error either
// stay this process's own, or share one channel (a pseudo-terminal or a
// pipe) whose bytes are handed in order to a sink. While the child runs, a
// pending break (Ctrl-C, SIGTERM, SIGHUP; process_exit.h) ends the child's
// process group, reaps it and then ends this process through CheckBreak().
#pragma once

#include <cstddef>
#include <string>

namespace dos {

// How one child run ended.
struct ChildResult {
  int Error = 0;       // 0: started; else the DOS error of the start
  int ExitStatus = 0;  // its exit code, or 128 + the signal that killed it
  int Signal = 0;      // the signal that killed it, 0 when it exited
};

// Receives the child's output, in order, as it arrives.
using OutputSink = void (*)(void* context, const char* bytes, std::size_t count);
// Called once the child's output has stayed quiet for IdleMs after some
// arrived: the moment to show what the sink has gathered.
using IdleHook = void (*)(void* context);

// What a caught child writes to. A pseudo-terminal makes the child write a
// line at a time, as it would to a screen: for output shown as it comes. A
// pipe costs a fraction of that (the child buffers its output in blocks,
// and the kernel's terminal layer is not involved), but a line may then
// arrive only when the child's buffer fills or it ends, and a child killed
// by a signal loses what it had buffered: for output that is only kept.
enum class ChildChannel { Terminal, Pipe };

struct ChildOptions {
  const char* WorkDir = nullptr;  // host directory to start in; null: the current one
  OutputSink Sink = nullptr;      // null: the child writes to our own stdout and stderr
  void* Context = nullptr;        // handed to Sink and Idle
  IdleHook Idle = nullptr;        // null: no call when the output pauses
  int IdleMs = 30;
  ChildChannel Channel = ChildChannel::Terminal;  // with a Sink: what the child writes to
  int Cols = 80, Rows = 25;       // size of the pseudo-terminal
};

// Run argv[0] with the arguments argv[1..] (argv ends in a null pointer).
// argv[0] is a host path, or a bare name looked up along the host's PATH.
// Start failures, with nothing run: 2 missing (also not on PATH), 3 WorkDir
// missing, 5 a directory, no run bit or access denied, 11 a DOS executable
// image ("MZ") or another format the host cannot run, 8 no resources.
ChildResult RunChild(const char* const* argv, const ChildOptions& options);

// One child of several run together: its arguments as RunChild takes
// them, and its options.
struct ChildStart {
  const char* const* Argv = nullptr;
  ChildOptions Options;
};

// Run count children at the same time, each started as RunChild starts
// it, and wait until every one has ended; results[i] tells how starts[i]
// ended (a start failure there, the others still run). Their outputs are
// handed to their own sinks as they arrive, interleaved between the
// children but in order within each; no idle hook is called. A pending
// break ends every child's process group, reaps them all and then ends
// this process, as RunChild does for one.
void RunChildren(const ChildStart* starts, ChildResult* results, std::size_t count);

// How many processors this process and its children may run on (its
// affinity, at least 1). With one, children started together only take
// turns, and cost a little more than one after the other.
int UsableProcessors();

// What a start of the host file would fail with, found without starting
// it: 0, 2 or 3 when missing, 5 for a directory, another non-regular file
// or no run permission, 11 for a DOS program (which cannot run here).
int CheckProgram(const std::string& file);

// Become argv[0] (found as RunChild finds it), in workDir (null: here),
// standard input from /dev/null, output and signals left as they are: for a
// wrapper whose last act is to run the program, so that no process of its
// own waits in between. Returns only when it could not: the DOS error, as
// RunChild reports a start failure.
int ReplaceProcess(const char* const* argv, const char* workDir);

// Bytes of arguments (each counted as its length, its terminating NUL and
// its pointer) that a child started now can safely be given: the system's
// limit less the current environment, with a quarter of the limit held back.
std::size_t ArgumentSpace();

}  // namespace dos
