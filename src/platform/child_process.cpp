// SPDX-License-Identifier: MIT
// child_process.cpp: starting a program with posix_spawn, its output caught
// on a pseudo-terminal or a pipe.
//
// posix_spawn starts the child without copying this process's address
// space (the C library shares it with the child until the exec), which at
// dozens of children per run is most of what a start costs here. The
// child's set-up is expressed as spawn attributes and file actions: its own
// session (a pseudo-terminal, opened by name so that it becomes the
// controlling terminal) or its own process group (a pipe), the channel as
// stdout and stderr, /dev/null as stdin, the directory, default signals. A
// start refused at any of these steps or at the exec comes back as its
// errno, with nothing run. The wait polls the channel, the break pipe and a
// pidfd of the child: when the child has ended, what is still in the
// channel is read out and the wait is over, even if a grandchild keeps the
// channel open.
//
// An archiver writes a line or two per file. Read as they come, that is a
// wake-up and a read per line, which at ten thousand files costs more than
// everything else this process does. So when the channel becomes readable
// after a quiet spell, the wait lets the burst gather for a moment and takes
// it in one read; while the output streams (a read brings a full buffer), it
// reads on without pausing, so a fast writer is never held up. Output that
// no one watches as it comes (a pipe without an idle hook: only its end is
// of use) gathers longer, in a pipe made large enough that the child does
// not wait for the reader meanwhile.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_view.h"
#include "platform/process_exit.h"

extern char** environ;

namespace dos {
namespace {

constexpr int PollMs = 20;        // without a pidfd: how often to look at the child
constexpr int DrainQuietMs = 50;  // after its end: how long the terminal may stay quiet
constexpr int TermGraceMs = 2000;  // after SIGTERM, before SIGKILL
constexpr std::size_t ReadBytes = 64 * 1024;     // one read at most
constexpr std::size_t TrickleBytes = 512;        // a read this short comes as it is written

// How long a burst of output may gather before it is read, and the drain
// that says the output streams (read on at once).
struct Gathering {
  int Ms;
  std::size_t StreamingBytes;
};
constexpr Gathering Watched{2, 4 * 1024};
constexpr int UnwatchedPipeBytes = 1024 * 1024;  // the usual most a user may ask for
constexpr Gathering Unwatched{20, UnwatchedPipeBytes / 2};

int ErrnoToDos(int err) {
  switch (err) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EACCES: case EPERM: case EISDIR: return AccessDenied;
    case ENOEXEC: case ELIBBAD: case EINVAL: return InvalidFormat;
    default: return NotEnoughMemory;  // no process, no descriptor, too long
  }
}

// The host file to execute, or a DOS error. A bare name is looked up along
// PATH as execvp would, but without its fall-back to a shell.
int LocateProgram(const char* name, std::string& file) {
  if (std::strchr(name, '/')) {
    file = name;
    return Ok;
  }
  const char* path = std::getenv("PATH");
  std::string_view list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    std::size_t colon = list.find(':');
    std::string_view dir = list.substr(0, colon);
    std::string candidate = dir.empty() ? "." : std::string(dir);
    candidate += '/';
    candidate += name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      file = candidate;
      return Ok;
    }
    if (colon == std::string_view::npos) return FileNotFound;
    list.remove_prefix(colon + 1);
  }
}


bool IsDirectory(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the child's output goes: a pseudo-terminal's slave, by name; the
// write end of a pipe; or neither (our own stdout and stderr).
struct ChildSetup {
  std::string Terminal;
  int PipeFd = -1;
};

// A new pseudo-terminal of cols x rows: its master (close-on-exec) in
// master and its slave's name in slave. 0 or the errno.
int OpenTerminal(int cols, int rows, int& master, std::string& slave) {
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return errno;
  char name[128];
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0 ||
      ::ioctl(master, TIOCSWINSZ, &size) != 0) {
    int err = errno;
    ::close(master);
    master = -1;
    return err;
  }
  slave = name;
  return 0;
}

// Start file with argv as setup says, standard input from /dev/null, in
// workDir (null: here), no signal blocked, and the default action for the
// break signals and SIGPIPE (which this process catches or ignores for
// itself); what else it ignores stays ignored, as across an exec. On a
// terminal the child leads a session of its own and the slave, opened
// without O_NOCTTY, becomes its controlling terminal; on a pipe it leads a
// process group of its own. Either way a break can end it with all it
// started. 0 and the child's pid, or the errno of the step that failed.
int Spawn(const std::string& file, const char* const* argv, const char* workDir,
          const ChildSetup& setup, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (int err = ::posix_spawn_file_actions_init(&actions)) return err;
  if (int err = ::posix_spawnattr_init(&attr)) {
    ::posix_spawn_file_actions_destroy(&actions);
    return err;
  }
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (!setup.Terminal.empty()) flags |= POSIX_SPAWN_SETSID;
  if (setup.PipeFd >= 0) flags |= POSIX_SPAWN_SETPGROUP;  // group 0: the child's own pid

  int err = ::posix_spawnattr_setflags(&attr, flags);
  if (!err) err = ::posix_spawnattr_setsigdefault(&attr, &defaults);
  if (!err) err = ::posix_spawnattr_setsigmask(&attr, &none);
  if (!err && !setup.Terminal.empty()) {
    err = ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, setup.Terminal.c_str(), O_RDWR, 0);
    if (!err) err = ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  if (!err && setup.PipeFd >= 0) {
    err = ::posix_spawn_file_actions_adddup2(&actions, setup.PipeFd, STDOUT_FILENO);
    if (!err) err = ::posix_spawn_file_actions_adddup2(&actions, setup.PipeFd, STDERR_FILENO);
  }
  if (!err) err = ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!err && workDir) err = ::posix_spawn_file_actions_addchdir_np(&actions, workDir);
  if (!err)
    err = ::posix_spawn(&pid, file.c_str(), &actions, &attr, const_cast<char* const*>(argv), environ);
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&actions);
  return err;
}

ChildResult StatusOf(int status) {
  ChildResult r;
  if (WIFSIGNALED(status)) {
    r.Signal = WTERMSIG(status);
    r.ExitStatus = 128 + r.Signal;
  } else {
    r.ExitStatus = WEXITSTATUS(status);
  }
  return r;
}

// A break is pending: end the child's process group (TERM, then KILL after
// a grace period), reap the child, end this process. The channel stays open
// and is read (and what comes dropped) until then: a closed pipe would kill
// an archiver with SIGPIPE at its first word about the stop, before it has
// removed its temporary file.
[[noreturn]] void StopForBreak(pid_t pid, int channel) {
  const bool ownGroup = channel >= 0;
  pid_t target = ownGroup ? -pid : pid;
  ::kill(target, SIGTERM);
  int status = 0;
  timespec start{}, now{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (long waited = 0; waited < TermGraceMs;
       ::clock_gettime(CLOCK_MONOTONIC, &now),
       waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (ownGroup) ::kill(target, SIGKILL);  // what is left of the group
      CheckBreak();
      std::abort();  // unreachable: a break is pending
    }
    if (channel >= 0) {
      pollfd p{channel, POLLIN, 0};
      char drop[4096];
      if (::poll(&p, 1, 20) > 0 && ::read(channel, drop, sizeof drop) <= 0) ::usleep(20 * 1000);
    } else {
      ::usleep(20 * 1000);
    }
  }
  ::kill(target, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  CheckBreak();
  std::abort();
}

// A descriptor that becomes readable when the child ends, -1 when the
// kernel has none (the waits then look at the child every PollMs).
int OpenPidFd(pid_t pid) {
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
}

// The child has ended when waitpid says so; its status then goes to result.
bool Reaped(pid_t pid, ChildResult& result) {
  int status = 0;
  pid_t got;
  while ((got = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
  if (got == pid) {
    result = StatusOf(status);
    return true;
  }
  if (got < 0) {  // no such child: nothing left to wait for
    result = ChildResult{NotEnoughMemory, 0, 0};
    return true;
  }
  return false;
}

// Read what the channel holds now; false at its end (EIO on a terminal,
// end of file on a pipe, once every writer has closed it). got says whether
// anything was handed on; bytes adds up how much. A read that brings less
// than a trickle's worth after others is the writer's newest line, not a
// backlog: the reading stops there and the next wake gathers again, instead
// of taking each line as the writer makes it (a read per line).
bool ReadChannel(int channel, const ChildOptions& options, bool& got, std::size_t& bytes) {
  static char buf[ReadBytes];  // one child is waited for at a time
  for (int reads = 0;; ++reads) {
    ssize_t n = ::read(channel, buf, sizeof buf);
    if (n > 0) {
      options.Sink(options.Context, buf, static_cast<std::size_t>(n));
      got = true;
      bytes += static_cast<std::size_t>(n);
      if (reads > 0 && static_cast<std::size_t>(n) < TrickleBytes) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

// The child has ended: read the channel out, until its end or until it
// stays quiet (a grandchild may still hold it open).
void DrainChannel(int channel, const ChildOptions& options) {
  bool got = false;
  std::size_t bytes = 0;
  while (ReadChannel(channel, options, got, bytes)) {
    pollfd p{channel, POLLIN, 0};
    if (::poll(&p, 1, DrainQuietMs) <= 0) return;
  }
}

// Wait for the child; with a channel, hand its output to the sink, and to
// the idle hook each pause that follows some output. The child is looked at
// only when its pidfd says it has ended (or, without one, every PollMs),
// not after every read.
ChildResult Wait(pid_t pid, int channel, const ChildOptions& options, const Gathering& gather) {
  int wake = BreakWakeFd();
  int pidFd = OpenPidFd(pid);
  bool open = channel >= 0;
  bool look = true;        // time to ask waitpid
  bool unshown = false;    // output came since the last idle call
  bool streaming = false;  // the last drain brought a full measure
  ChildResult result;
  while (true) {
    if (PendingBreak()) {
      if (pidFd >= 0) ::close(pidFd);
      StopForBreak(pid, channel);
    }
    if (look && Reaped(pid, result)) break;
    int timeout = pidFd >= 0 ? -1 : PollMs;
    bool idleDue = unshown && options.Idle;
    if (idleDue && (timeout < 0 || options.IdleMs < timeout)) timeout = options.IdleMs;
    pollfd p[3] = {{wake, POLLIN, 0}, {pidFd, POLLIN, 0}, {open ? channel : -1, POLLIN, 0}};
    int ready = ::poll(p, 3, timeout);
    look = pidFd < 0 || (ready > 0 && p[1].revents != 0);
    if (ready > 0 && (p[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (!streaming && !look && !(p[2].revents & (POLLHUP | POLLERR))) {
        // Let the burst gather; a break or the child's end cuts this short.
        pollfd q[2] = {{wake, POLLIN, 0}, {pidFd, POLLIN, 0}};
        if (::poll(q, 2, gather.Ms) > 0 && q[1].revents != 0) look = true;
      }
      std::size_t bytes = 0;
      open = ReadChannel(channel, options, unshown, bytes);
      streaming = bytes >= gather.StreamingBytes;
    } else if (ready == 0 && idleDue) {
      options.Idle(options.Context);
      unshown = false;
    }
  }
  if (open) DrainChannel(channel, options);
  if (channel >= 0) ::close(channel);
  if (pidFd >= 0) ::close(pidFd);
  return result;
}

}  // namespace

int CheckProgram(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return ErrnoToDos(errno);
  if (S_ISDIR(st.st_mode)) return AccessDenied;
  if (!S_ISREG(st.st_mode)) return AccessDenied;
  // A DOS program cannot run here, run bit or not.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char magic[2] = {};
    ssize_t got = ::read(fd, magic, 2);
    ::close(fd);
    if (got == 2 && magic[0] == 'M' && magic[1] == 'Z') return InvalidFormat;
  }
  if (::access(file.c_str(), X_OK) != 0) return AccessDenied;
  return Ok;
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 1 ? static_cast<int>(online) : 1;
}

std::size_t ArgumentSpace() {
  long max = ::sysconf(_SC_ARG_MAX);
  std::size_t limit = max > 0 ? static_cast<std::size_t>(max) : 128 * 1024;
  std::size_t used = 0;
  for (char** e = environ; *e; ++e) used += std::strlen(*e) + 1 + sizeof(char*);
  std::size_t keep = limit / 4;
  constexpr std::size_t Least = 32 * 1024;
  return used + keep + Least > limit ? Least : limit - used - keep;
}

int ReplaceProcess(const char* const* argv, const char* workDir) {
  std::string file;
  if (int err = LocateProgram(argv[0], file)) return err;
  if (int err = CheckProgram(file)) return err;
  CheckBreak();
  std::fflush(nullptr);
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) return ErrnoToDos(errno);
  if (null != STDIN_FILENO) ::close(null);
  else ::fcntl(STDIN_FILENO, F_SETFD, 0);
  if (workDir && ::chdir(workDir) != 0) return PathNotFound;
  ::execve(file.c_str(), const_cast<char* const*>(argv), environ);
  return ErrnoToDos(errno);
}

namespace {

// Start argv as options say: the program found and checked, its channel
// made (non-blocking at our end). Error 0 and the child's pid, channel (-1
// when it writes to our own output) and how its output gathers; else the
// DOS error of the start, with nothing run and nothing left open.
int StartChild(const char* const* argv, const ChildOptions& options, pid_t& pid, int& channel,
               Gathering& gather) {
  std::string file;
  if (int err = LocateProgram(argv[0], file)) return err;
  if (int err = CheckProgram(file)) return err;
  if (options.WorkDir && !IsDirectory(options.WorkDir)) return PathNotFound;

  ChildSetup setup;
  channel = -1;  // our end of what the child writes to
  int err = 0;
  gather = Watched;
  if (options.Sink && options.Channel == ChildChannel::Terminal) {
    err = OpenTerminal(options.Cols, options.Rows, channel, setup.Terminal);
  } else if (options.Sink) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      err = errno;
    } else {
      channel = ends[0];
      setup.PipeFd = ends[1];
      if (!options.Idle && ::fcntl(channel, F_SETPIPE_SZ, UnwatchedPipeBytes) >= UnwatchedPipeBytes)
        gather = Unwatched;
    }
  }
  std::fflush(nullptr);  // what this process has written comes before the child's
  view::ForgetAll();     // what the child changes is not this process's to know
  pid = -1;
  if (err == 0) err = Spawn(file, argv, options.WorkDir, setup, pid);
  if (setup.PipeFd >= 0) ::close(setup.PipeFd);  // the child's end is the child's alone
  if (err != 0) {
    if (channel >= 0) ::close(channel);
    channel = -1;
    // A directory that went missing since the look above, not the program.
    return err == ENOENT && options.WorkDir && !IsDirectory(options.WorkDir) ? PathNotFound
                                                                              : ErrnoToDos(err);
  }
  if (channel >= 0) ::fcntl(channel, F_SETFL, ::fcntl(channel, F_GETFL) | O_NONBLOCK);
  return Ok;
}

// One child of RunChildren while it runs.
struct Running {
  pid_t Pid = -1;
  int Channel = -1, PidFd = -1;
  const ChildOptions* Options = nullptr;
  Gathering Gather = Unwatched;
  bool Open = false;       // the channel has not reached its end
  bool Look = true;        // time to ask waitpid
  bool Streaming = false;  // the last drain brought a full measure
  bool Done = true;        // reaped, or never started
  pid_t Target() const { return Channel >= 0 ? -Pid : Pid; }  // its process group, when it has one
};

// A break is pending while children run together: end each one's process
// group (TERM, then KILL after a grace period), reading their channels
// meanwhile as StopForBreak does, reap them all, end this process.
[[noreturn]] void StopAllForBreak(std::vector<Running>& kids) {
  std::vector<bool> stopped(kids.size());  // those still running now: the ones to end
  for (std::size_t i = 0; i < kids.size(); ++i)
    if ((stopped[i] = !kids[i].Done)) ::kill(kids[i].Target(), SIGTERM);
  timespec start{}, now{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  for (long waited = 0; waited < TermGraceMs;
       ::clock_gettime(CLOCK_MONOTONIC, &now),
       waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000) {
    bool left = false;
    for (Running& k : kids) {
      int status = 0;
      if (!k.Done && ::waitpid(k.Pid, &status, WNOHANG) == k.Pid) k.Done = true;
      left = left || !k.Done;
    }
    if (!left) break;
    std::vector<pollfd> p;
    for (Running& k : kids)
      if (!k.Done) p.push_back({k.Channel, POLLIN, 0});
    char drop[4096];
    if (::poll(p.data(), p.size(), 20) > 0) {
      bool read = false;
      for (pollfd& q : p)
        if (q.revents && ::read(q.fd, drop, sizeof drop) > 0) read = true;
      if (!read) ::usleep(20 * 1000);  // channels at their end: only the children are waited for
    }
  }
  for (std::size_t i = 0; i < kids.size(); ++i) {
    Running& k = kids[i];
    if (!stopped[i]) continue;
    ::kill(k.Target(), SIGKILL);  // what is left of its group, or the child itself
    int status = 0;
    while (!k.Done && ::waitpid(k.Pid, &status, 0) < 0 && errno == EINTR) {}
  }
  CheckBreak();
  std::abort();  // unreachable: a break is pending
}

}  // namespace

ChildResult RunChild(const char* const* argv, const ChildOptions& options) {
  ChildResult result;
  pid_t pid = -1;
  int channel = -1;
  Gathering gather = Watched;
  if ((result.Error = StartChild(argv, options, pid, channel, gather)) != Ok) return result;
  return Wait(pid, channel, options, gather);
}

void RunChildren(const ChildStart* starts, ChildResult* results, std::size_t count) {
  std::vector<Running> kids(count);
  for (std::size_t i = 0; i < count; ++i) {
    results[i] = ChildResult{};
    Running& k = kids[i];
    k.Options = &starts[i].Options;
    results[i].Error = StartChild(starts[i].Argv, *k.Options, k.Pid, k.Channel, k.Gather);
    if (results[i].Error != Ok) continue;
    k.Done = false;
    k.Open = k.Channel >= 0;
    k.PidFd = OpenPidFd(k.Pid);
  }
  const int wake = BreakWakeFd();
  std::vector<pollfd> p(1 + 2 * count);
  while (true) {
    if (PendingBreak()) StopAllForBreak(kids);
    bool left = false, blind = false;
    for (std::size_t i = 0; i < count; ++i) {
      Running& k = kids[i];
      if (!k.Done && k.Look && Reaped(k.Pid, results[i])) {
        k.Done = true;
        if (k.Open) DrainChannel(k.Channel, *k.Options);
        if (k.Channel >= 0) ::close(k.Channel);
        if (k.PidFd >= 0) ::close(k.PidFd);
        k.Channel = k.PidFd = -1;
      }
      left = left || !k.Done;
      blind = blind || (!k.Done && k.PidFd < 0);
    }
    if (!left) break;
    // The break pipe, then each child's pidfd and channel; a child done
    // (or its channel at its end) is left out of the poll (fd -1).
    p[0] = {wake, POLLIN, 0};
    for (std::size_t i = 0; i < count; ++i) {
      const Running& k = kids[i];
      p[1 + 2 * i] = {k.Done ? -1 : k.PidFd, POLLIN, 0};
      p[2 + 2 * i] = {!k.Done && k.Open ? k.Channel : -1, POLLIN, 0};
    }
    const int ready = ::poll(p.data(), p.size(), blind ? PollMs : -1);
    for (std::size_t i = 0; i < count; ++i) {
      Running& k = kids[i];
      if (k.Done) continue;
      k.Look = k.PidFd < 0 || (ready > 0 && p[1 + 2 * i].revents != 0);
    }
    for (std::size_t i = 0; i < count; ++i) {
      Running& k = kids[i];
      const short got = ready > 0 ? p[2 + 2 * i].revents : 0;
      if (k.Done || !(got & (POLLIN | POLLHUP | POLLERR))) continue;
      if (!k.Streaming && !k.Look && !(got & (POLLHUP | POLLERR))) {
        // Let the burst gather; a break or any child's end cuts this short.
        std::vector<pollfd> q{{wake, POLLIN, 0}};
        for (const Running& o : kids) q.push_back({o.Done ? -1 : o.PidFd, POLLIN, 0});
        if (::poll(q.data(), q.size(), k.Gather.Ms) > 0)
          for (std::size_t j = 0; j < count; ++j)
            if (q[1 + j].revents != 0) kids[j].Look = true;
      }
      bool shown = false;
      std::size_t bytes = 0;
      k.Open = ReadChannel(k.Channel, *k.Options, shown, bytes);
      k.Streaming = bytes >= k.Gather.StreamingBytes;
    }
  }
}

}  // namespace dos
