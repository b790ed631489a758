// SPDX-License-Identifier: MIT
// child_process.cpp: fork and exec with the output caught on a
// pseudo-terminal or a pipe.
//
// A start that fails after the fork (exec refused) is reported through a
// close-on-exec pipe: the child writes its errno there and ends; a clean
// exec closes the pipe unread. The wait polls the channel, the break pipe
// and a pidfd of the child: when the child has ended, what is still in the
// channel is read out and the wait is over, even if a grandchild keeps the
// channel open.
//
// An archiver writes a line or two per file. Read as they come, that is a
// wake-up and a read per line, which at ten thousand files costs more than
// everything else this process does. So when the channel becomes readable
// after a quiet spell, the wait lets the burst gather for a moment and takes
// it in one read; while the output streams (a read brings a full buffer), it
// reads on without pausing, so a fast writer is never held up.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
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

#include "platform/dos_error.h"
#include "platform/dos_view.h"
#include "platform/process_exit.h"

extern char** environ;

namespace dos {
namespace {

constexpr int PollMs = 20;        // without a pidfd: how often to look at the child
constexpr int DrainQuietMs = 50;  // after its end: how long the terminal may stay quiet
constexpr int TermGraceMs = 2000;  // after SIGTERM, before SIGKILL
constexpr int GatherMs = 2;        // how long a burst of output may gather before it is read
constexpr std::size_t ReadBytes = 64 * 1024;     // one read at most
constexpr std::size_t StreamingBytes = 4 * 1024;  // a drain this large: the output streams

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


// In the child, after the fork: with a pipe, its own process group (as a
// terminal's child has its own session, so that a break ends the group) and
// the pipe as stdout and stderr; stdin from /dev/null, the directory, exec.
// Only async-signal-safe calls; on failure errno goes up the report pipe.
[[noreturn]] void StartInChild(const std::string& file, const char* const* argv,
                               const char* workDir, int pipeFd, int reportFd) {
  int err = 0;
  if (pipeFd >= 0) {
    ::setpgid(0, 0);
    if (::dup2(pipeFd, STDOUT_FILENO) < 0 || ::dup2(pipeFd, STDERR_FILENO) < 0) err = errno;
    if (pipeFd > STDERR_FILENO) ::close(pipeFd);
  }
  int null = ::open("/dev/null", O_RDONLY);
  if (null < 0 || ::dup2(null, STDIN_FILENO) < 0) err = err ? err : errno;
  if (null > STDIN_FILENO) ::close(null);
  if (err == 0 && workDir && ::chdir(workDir) != 0) err = errno == ENOENT ? ENOTDIR : errno;
  if (err == 0) {
    ::execve(file.c_str(), const_cast<char* const*>(argv), environ);
    err = errno;
  }
  ssize_t ignored = ::write(reportFd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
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
    result = ChildResult{8, 0, 0};
    return true;
  }
  return false;
}

// Read what the channel holds now; false at its end (EIO on a terminal,
// end of file on a pipe, once every writer has closed it). got says whether
// anything was handed on; bytes adds up how much.
bool ReadChannel(int channel, const ChildOptions& options, bool& got, std::size_t& bytes) {
  static char buf[ReadBytes];  // one child is waited for at a time
  while (true) {
    ssize_t n = ::read(channel, buf, sizeof buf);
    if (n > 0) {
      options.Sink(options.Context, buf, static_cast<std::size_t>(n));
      got = true;
      bytes += static_cast<std::size_t>(n);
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
ChildResult Wait(pid_t pid, int channel, const ChildOptions& options) {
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
        if (::poll(q, 2, GatherMs) > 0 && q[1].revents != 0) look = true;
      }
      std::size_t bytes = 0;
      open = ReadChannel(channel, options, unshown, bytes);
      streaming = bytes >= StreamingBytes;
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

ChildResult RunChild(const char* const* argv, const ChildOptions& options) {
  ChildResult result;
  std::string file;
  if ((result.Error = LocateProgram(argv[0], file)) != Ok) return result;
  if ((result.Error = CheckProgram(file)) != Ok) return result;
  if (options.WorkDir) {
    struct stat st;
    if (::stat(options.WorkDir, &st) != 0 || !S_ISDIR(st.st_mode)) {
      result.Error = PathNotFound;
      return result;
    }
  }

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    result.Error = ErrnoToDos(errno);
    return result;
  }
  std::fflush(nullptr);  // nothing buffered may be written twice
  view::ForgetAll();     // what the child changes is not this process's to know

  int channel = -1;  // our end of what the child writes to
  int pipeEnd[2] = {-1, -1};
  pid_t pid;
  if (options.Sink && options.Channel == ChildChannel::Terminal) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.Cols);
    size.ws_row = static_cast<unsigned short>(options.Rows);
    pid = ::forkpty(&channel, nullptr, nullptr, &size);
  } else if (options.Sink && ::pipe2(pipeEnd, O_CLOEXEC) != 0) {
    pid = -1;
  } else {
    pid = ::fork();
    channel = pipeEnd[0];
  }
  if (pid < 0) {
    result.Error = ErrnoToDos(errno);
    ::close(report[0]);
    ::close(report[1]);
    if (pipeEnd[0] >= 0) ::close(pipeEnd[0]);
    if (pipeEnd[1] >= 0) ::close(pipeEnd[1]);
    return result;
  }
  if (pid == 0) StartInChild(file, argv, options.WorkDir, pipeEnd[1], report[1]);

  if (pipeEnd[1] >= 0) {
    ::setpgid(pid, pid);  // also here, so that a break at once finds the group
    ::close(pipeEnd[1]);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t got;
  while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {}
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof err)) {
    // The exec was refused: the child has ended without running anything.
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (channel >= 0) ::close(channel);
    result.Error = ErrnoToDos(err);
    return result;
  }

  if (channel >= 0) {
    ::fcntl(channel, F_SETFD, FD_CLOEXEC);
    ::fcntl(channel, F_SETFL, ::fcntl(channel, F_GETFL) | O_NONBLOCK);
  }
  return Wait(pid, channel, options);
}

}  // namespace dos
