// SPDX-License-Identifier: MIT
// Tests of running a native child: output capture on a pseudo-terminal
// and through a pipe, exit status, start failures and the break while a child runs;
// children run together.
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_error.h"
#include "platform/process_exit.h"

namespace {

namespace fs = std::filesystem;

class ChildProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qmb-child.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string MakeFile(const std::string& name, const std::string& content, fs::perms perms) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, perms);
    return path;
  }

  // Run sh -c script with the output captured; the output lands in got.
  dos::ChildResult Shell(const std::string& script, const char* workDir = nullptr,
                         dos::ChildChannel channel = dos::ChildChannel::Terminal) {
    const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    dos::ChildOptions o;
    o.WorkDir = workDir;
    o.Channel = channel;
    o.Sink = [](void* ctx, const char* b, std::size_t n) { static_cast<std::string*>(ctx)->append(b, n); };
    o.Context = &got_;
    o.Cols = 58;
    o.Rows = 10;
    return dos::RunChild(argv, o);
  }

  std::string dir_;
  std::string got_;
};

TEST_F(ChildProcess, CapturesOutputInOrderOnATerminal) {
  // stdout and stderr interleaved, a terminal of the window's size, stdin empty.
  dos::ChildResult r = Shell("echo one; echo two >&2; test -t 1 && echo tty; stty size </dev/tty; cat; echo end");
  EXPECT_EQ(r.Error, 0);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(got_, "one\r\ntwo\r\ntty\r\n10 58\r\nend\r\n");
}

TEST_F(ChildProcess, CapturesOutputInOrderThroughAPipe) {
  // One pipe for both streams, no terminal; the bytes come as written.
  dos::ChildResult r = Shell("echo one; echo two >&2; test -t 1 || echo pipe; cat; echo end", nullptr,
                             dos::ChildChannel::Pipe);
  EXPECT_EQ(r.Error, 0);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(got_, "one\ntwo\npipe\nend\n");
}

TEST_F(ChildProcess, LargeOutputArrivesWhole) {
  // Small writes in bursts and a stream of large ones, on either channel.
  const std::string lines = "i=0; while [ $i -lt 20000 ]; do echo line$i; i=$((i+1)); done";
  const std::string bulk = "head -c 3000000 /dev/zero | tr '\\0' x; echo; echo last";
  for (dos::ChildChannel channel : {dos::ChildChannel::Terminal, dos::ChildChannel::Pipe}) {
    const std::string eol = channel == dos::ChildChannel::Terminal ? "\r\n" : "\n";
    got_.clear();
    EXPECT_EQ(Shell(lines, nullptr, channel).ExitStatus, 0);
    EXPECT_EQ(got_.substr(0, 5 + eol.size()), "line0" + eol);
    EXPECT_EQ(got_.size(), got_.find("line19999" + eol) + 9 + eol.size());
    got_.clear();
    EXPECT_EQ(Shell(bulk, nullptr, channel).ExitStatus, 0);
    EXPECT_EQ(got_, std::string(3000000, 'x') + eol + "last" + eol);
  }
}

// The idle hook is the only moment a caller gets to show output that was
// followed by a pause: it must come during the pause, after the output
// before it was handed over, and never before any output at all.
TEST_F(ChildProcess, IdleHookComesInPausesAfterOutput) {
  struct Seen {
    std::string out;
    std::vector<std::string> atIdle;  // the output as it stood at each idle call
  } seen;
  const char* argv[] = {"/bin/sh", "-c", "sleep 0.2; echo before; sleep 0.3; echo after", nullptr};
  dos::ChildOptions o;
  o.Sink = [](void* ctx, const char* b, std::size_t n) { static_cast<Seen*>(ctx)->out.append(b, n); };
  o.Idle = [](void* ctx) {
    auto* s = static_cast<Seen*>(ctx);
    s->atIdle.push_back(s->out);
  };
  o.Context = &seen;
  dos::ChildResult r = dos::RunChild(argv, o);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(seen.out, "before\r\nafter\r\n");
  ASSERT_FALSE(seen.atIdle.empty());
  EXPECT_EQ(seen.atIdle.front(), "before\r\n") << "first idle call not in the pause after the first line";
  for (const std::string& at : seen.atIdle) EXPECT_FALSE(at.empty()) << "idle call before any output";
  // One call per pause: no stream of calls while the child sleeps.
  EXPECT_LE(seen.atIdle.size(), 2u);
}

TEST_F(ChildProcess, ReportsExitStatusAndKillingSignal) {
  EXPECT_EQ(Shell("exit 3").ExitStatus, 3);
  dos::ChildResult killed = Shell("kill -KILL $$");
  EXPECT_EQ(killed.Error, 0);
  EXPECT_EQ(killed.Signal, SIGKILL);
  EXPECT_EQ(killed.ExitStatus, 128 + SIGKILL);
}

TEST_F(ChildProcess, StartsInTheGivenDirectory) {
  Shell("pwd", dir_.c_str());
  EXPECT_EQ(got_, dir_ + "\r\n");
}

TEST_F(ChildProcess, StartFailuresAreDosErrors) {
  using fs::perms;
  const perms exec = perms::owner_all;
  const perms noExec = perms::owner_read | perms::owner_write;
  fs::create_directory(dir_ + "/adir");
  struct {
    const char* What;
    std::string Program;
    const char* WorkDir;
    int Want;
  } cases[] = {
      {"missing file", dir_ + "/nothing", nullptr, dos::FileNotFound},
      {"bare name not on PATH", "qmb-no-such-program-here", nullptr, dos::FileNotFound},
      {"a directory", dir_ + "/adir", nullptr, dos::AccessDenied},
      {"no run bit", MakeFile("norun", "#!/bin/sh\necho hi\n", noExec), nullptr, dos::AccessDenied},
      {"DOS executable image", MakeFile("PKZIP.EXE", std::string("MZ\x90\0\3\0", 6), exec), nullptr,
       dos::InvalidFormat},
      {"no interpreter line", MakeFile("plain", "echo hi\n", exec), nullptr, dos::InvalidFormat},
      {"missing work directory", "/bin/true", "/nonexistent/qmb", dos::PathNotFound},
  };
  for (const auto& c : cases) {
    const char* argv[] = {c.Program.c_str(), nullptr};
    dos::ChildOptions o;
    o.WorkDir = c.WorkDir;
    o.Sink = [](void*, const char*, std::size_t) {};
    dos::ChildResult r = dos::RunChild(argv, o);
    EXPECT_EQ(r.Error, c.Want) << c.What;
  }
}

const char* const Channels[] = {"terminal", "pipe", "none"};

// In a death test's process: install the break handlers, block SIGUSR1, note
// our process group and session in ours, then run script once per channel
// with its output redirected to a file of the channel's name beside ours,
// and sed (not a shell, which clears its signal mask) to note its signals.
[[noreturn]] void StartEach(const std::string& script, const std::string& ours) {
  dos::InstallBreakHandlers();
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &usr1, nullptr);
  std::ofstream(ours) << ::getpgrp() << ' ' << ::getsid(0) << '\n';
  const std::string dir = fs::path(ours).parent_path();
  for (const std::string name : Channels) {
    const std::string redirected = "exec >'" + dir + "/" + name + "' 2>&1; " + script;
    const char* argv[] = {"/bin/sh", "-c", redirected.c_str(), nullptr};
    dos::ChildOptions o;
    if (name != "none") {
      o.Sink = [](void*, const char*, std::size_t) {};
      o.Channel = name == "terminal" ? dos::ChildChannel::Terminal : dos::ChildChannel::Pipe;
    }
    if (dos::RunChild(argv, o).ExitStatus != 0) std::_Exit(1);
  }
  const char* argv[] = {"/bin/sed", "-n", "s/^SigBlk:[[:space:]]*//p; s/^SigIgn:[[:space:]]*//p",
                        "/proc/self/status", nullptr};
  std::string signals;
  dos::ChildOptions o;
  o.Channel = dos::ChildChannel::Pipe;
  o.Sink = [](void* ctx, const char* b, std::size_t n) { static_cast<std::string*>(ctx)->append(b, n); };
  o.Context = &signals;
  if (dos::RunChild(argv, o).ExitStatus != 0) std::_Exit(1);
  std::ofstream(dir + "/signals") << signals;
  std::_Exit(0);
}

// What a child starts as: on a terminal the leader of its own session with
// the terminal as its controlling one, on a pipe the leader of its own
// process group in ours, without a channel in our group; in every case with
// no signal blocked and the default action for those this process catches
// or ignores for itself. Run where the break handlers are installed and a
// signal is blocked, so that neither can leak into the child.
TEST_F(ChildProcess, ChildStartsInItsOwnSessionOrGroupWithDefaultSignals) {
  const std::string ours = dir_ + "/ours";
  // pid, process group, session (fields 1, 5 and 6 of the stat line) and
  // whether a controlling terminal opens.
  const std::string script =
      "set -- $(cat /proc/$$/stat); echo $1 $5 $6; "
      "if (exec 3</dev/tty) 2>/dev/null; then echo ctty; else echo none; fi";
  EXPECT_EXIT(StartEach(script, ours), ::testing::ExitedWithCode(0), "");
  long ourGroup = 0, ourSession = 0;
  std::ifstream(ours) >> ourGroup >> ourSession;
  ASSERT_GT(ourGroup, 0);
  const unsigned long signals = (1ul << (SIGINT - 1)) | (1ul << (SIGTERM - 1)) | (1ul << (SIGHUP - 1)) |
                                (1ul << (SIGPIPE - 1));
  for (const std::string name : Channels) {
    std::ifstream in(dir_ + "/" + name);
    long pid = 0, group = 0, session = 0;
    std::string terminal;
    in >> pid >> group >> session >> terminal;
    ASSERT_GT(pid, 0) << name;
    EXPECT_EQ(group, name == "none" ? ourGroup : pid) << name << ": process group";
    EXPECT_EQ(session, name == "terminal" ? pid : ourSession) << name << ": session";
    if (name == "terminal") {
      EXPECT_EQ(terminal, "ctty") << "the terminal is not the child's controlling one";
    }
  }
  std::ifstream in(dir_ + "/signals");
  std::string blocked, ignored;
  in >> blocked >> ignored;
  ASSERT_FALSE(ignored.empty());
  EXPECT_EQ(std::stoul(blocked, nullptr, 16), 0ul) << "signals blocked";
  EXPECT_EQ(std::stoul(ignored, nullptr, 16) & signals, 0ul) << "signals ignored";
}

TEST_F(ChildProcess, BareNameIsFoundAlongPath) {
  const char* argv[] = {"true", nullptr};
  dos::ChildOptions o;  // output not captured
  dos::ChildResult r = dos::RunChild(argv, o);
  EXPECT_EQ(r.Error, 0);
  EXPECT_EQ(r.ExitStatus, 0);
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST_F(ChildProcess, BreakEndsTheChildGroupThenTheProcess) {
  // The child and a grandchild of its group; the break arrives while we
  // wait. The child may still write while it cleans up after the stop.
  for (dos::ChildChannel channel : {dos::ChildChannel::Terminal, dos::ChildChannel::Pipe}) {
    std::string pidFile = dir_ + "/grandchild", cleaned = dir_ + "/cleaned";
    fs::remove(pidFile);
    fs::remove(cleaned);
    EXPECT_EXIT(
        {
          dos::InstallBreakHandlers();
          Shell("trap 'echo stopping; echo stopping >&2; touch \"" + cleaned + "\"; exit 1' TERM; "
                "sleep 30 & echo $! > '" + pidFile + "'; kill -TERM $PPID; wait",
                nullptr, channel);
          std::_Exit(0);  // not reached: the break ends the process
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    std::ifstream in(pidFile);
    pid_t grandchild = 0;
    in >> grandchild;
    ASSERT_GT(grandchild, 0);
    for (int i = 0; i < 100 && Alive(grandchild); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const char* what = channel == dos::ChildChannel::Pipe ? "pipe" : "terminal";
    EXPECT_FALSE(Alive(grandchild)) << what;
    EXPECT_TRUE(fs::exists(cleaned)) << what << ": the child did not finish its clean-up";
  }
}

// Two shell scripts run together through pipes; their outputs land in
// outs, their results in results.
void RunPair(const std::string& first, const std::string& second, std::string outs[2],
             dos::ChildResult results[2]) {
  const char* argv0[] = {"/bin/sh", "-c", first.c_str(), nullptr};
  const char* argv1[] = {"/bin/sh", "-c", second.c_str(), nullptr};
  dos::ChildStart starts[2];
  starts[0].Argv = argv0;
  starts[1].Argv = argv1;
  for (int i = 0; i < 2; ++i) {
    starts[i].Options.Channel = dos::ChildChannel::Pipe;
    starts[i].Options.Sink = [](void* ctx, const char* b, std::size_t n) {
      static_cast<std::string*>(ctx)->append(b, n);
    };
    starts[i].Options.Context = &outs[i];
  }
  dos::RunChildren(starts, results, 2);
}

TEST_F(ChildProcess, ChildrenRunTogetherEachWithItsOwnOutputAndResult) {
  // Each waits (at most 10 s) for the other's mark: one after the other,
  // the first would wait in vain and fail. Large outputs on both, in order.
  const std::string a = dir_ + "/a", b = dir_ + "/b";
  auto script = [](const std::string& mine, const std::string& other, const std::string& word, int code) {
    return "touch '" + mine + "'; i=0; while [ ! -e '" + other + "' ] && [ $i -lt 1000 ]; do sleep 0.01; " +
           "i=$((i+1)); done; [ -e '" + other + "' ] || exit 99; seq 1 20000 | sed 's/^/" + word +
           " /'; exit " + std::to_string(code);
  };
  std::string outs[2];
  dos::ChildResult results[2];
  RunPair(script(a, b, "first", 3), script(b, a, "second", 0), outs, results);
  std::string want[2];
  for (int i = 1; i <= 20000; ++i) {
    want[0] += "first " + std::to_string(i) + "\n";
    want[1] += "second " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(results[0].Error, 0);
  EXPECT_EQ(results[0].ExitStatus, 3);
  EXPECT_EQ(results[1].ExitStatus, 0);
  EXPECT_TRUE(outs[0] == want[0]) << outs[0].size() << " bytes";
  EXPECT_TRUE(outs[1] == want[1]) << outs[1].size() << " bytes";
}

TEST_F(ChildProcess, ChildrenEndInAnyOrderAndAStartFailureStopsNoOther) {
  std::string outs[2];
  dos::ChildResult results[2];
  RunPair("sleep 0.3; echo late", "kill -KILL $$", outs, results);
  EXPECT_EQ(outs[0], "late\n");
  EXPECT_EQ(results[0].ExitStatus, 0);
  EXPECT_EQ(results[1].Signal, SIGKILL);
  EXPECT_EQ(results[1].ExitStatus, 128 + SIGKILL);

  const char* missing[] = {"/nonexistent/program", nullptr};
  const char* echo[] = {"/bin/sh", "-c", "echo ran", nullptr};
  dos::ChildStart starts[2];
  starts[0].Argv = missing;
  starts[1].Argv = echo;
  std::string out;
  starts[1].Options.Channel = dos::ChildChannel::Pipe;
  starts[1].Options.Sink = [](void* ctx, const char* b, std::size_t n) { static_cast<std::string*>(ctx)->append(b, n); };
  starts[1].Options.Context = &out;
  starts[0].Options = starts[1].Options;
  dos::RunChildren(starts, results, 2);
  EXPECT_EQ(results[0].Error, dos::FileNotFound);
  EXPECT_EQ(results[1].Error, 0);
  EXPECT_EQ(out, "ran\n");
}

TEST_F(ChildProcess, BreakEndsEveryChildTogetherThenTheProcess) {
  // One child has ended, one hangs with a grandchild, one sends the break.
  const std::string pidFile = dir_ + "/grandchild", hung = dir_ + "/hung";
  EXPECT_EXIT(
      {
        dos::InstallBreakHandlers();
        std::string outs[2];
        dos::ChildResult results[2];
        RunPair("echo $$ > '" + hung + "'; sleep 30 & echo $! > '" + pidFile + "'; wait",
                "while [ ! -s '" + pidFile + "' ]; do sleep 0.01; done; kill -INT $PPID; sleep 30",
                outs, results);
        std::_Exit(0);  // not reached: the break ends the process
      },
      ::testing::ExitedWithCode(255), "");
  for (const std::string& file : {pidFile, hung}) {
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    ASSERT_GT(pid, 0) << file;
    for (int i = 0; i < 100 && Alive(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(Alive(pid)) << file;
  }
}

}  // namespace
