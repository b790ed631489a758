// SPDX-License-Identifier: MIT
// dos_entry.cpp: a directory entry by its host name.
#include "platform/dos_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {
namespace {

// A host name, or host names joined by "/" (a path below dir): none
// empty, none "." or "..".
bool IsNameBelow(std::string_view name) {
  // The path later reaches the system through c_str(), where an embedded NUL would cut it short
  // and name another file.
  if (name.find('\0') != std::string_view::npos) return false;
  // The bound is <= so that the empty part after a trailing slash is still seen: for "a/" the
  // second pass starts at 2, the size, and refuses the name. An empty name is refused the same way
  // on the first pass.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The host path of hostName in dir; the name is never parsed as DOS text.
int EntryPath(std::string_view dir, std::string_view hostName, std::string& path) {
  // The name is checked before dir is resolved, so a bad name gives FileNotFound even when dir
  // cannot be reached either.
  if (dir.find('\0') != std::string_view::npos || !IsNameBelow(hostName)) return FileNotFound;
  std::string hostDir;
  if (int err = ToHostPath(dir.empty() ? std::string_view(".") : dir, hostDir)) return err;
  path = view::HostChild(hostDir, hostName);
  return Ok;
}

}  // namespace

int EntryStamp(std::string_view dir, std::string_view hostName, FileStamp& stamp) {
  std::string path;
  if (int err = EntryPath(dir, hostName, path)) return err;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileNotFound;
  // Each time is folded into one count of nanoseconds: 1 s and 500000000 ns become 1500000000. The
  // change time and inode also tell apart a file whose size and modification time were put back.
  stamp = FileStamp{static_cast<std::uint64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                    static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                    static_cast<std::uint64_t>(st.st_ino)};
  return Ok;
}

int EntryReadable(std::string_view dir, std::string_view hostName) {
  std::string path;
  if (int err = EntryPath(dir, hostName, path)) return err;
  // O_NONBLOCK: a FIFO planted under the name does not hold the run.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? AccessDenied : view::FromErrno(errno, FileNotFound);
  ::close(fd);
  return Ok;
}

int CopyEntry(std::string_view dir, std::string_view hostName, std::string_view to) {
  std::string from, dest;
  if (int err = EntryPath(dir, hostName, from)) return err;
  if (to.find('\0') != std::string_view::npos) return PathNotFound;
  if (int err = ToHostPath(to, dest)) return err;
  const int in = ::open(from.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno == EACCES || errno == EPERM ? AccessDenied : view::FromErrno(errno, FileNotFound);
  // A failure here returns before the unlink at the end, so a file that already stood under the
  // name is left alone.
  const int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    const int err = view::FromErrno(errno, PathNotFound);
    ::close(in);
    return err;
  }
  int result = Ok;
  // In the kernel first (no pass through this process; a file system that
  // shares blocks may share them); where it cannot (another file system,
  // an old kernel, a file that says nothing), read and written here.
  bool copied = false;
  // With null offsets each call moves both descriptors' own positions, so the next pass goes on
  // where the last stopped. A call takes at most 1 GiB and may take less.
  for (;;) {
    const ssize_t put = ::copy_file_range(in, nullptr, out, nullptr, std::size_t(1) << 30, 0);
    if (put > 0) {
      copied = true;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    // Zero after some progress is the end of the file. Zero on the first call proves nothing, as
    // the file may be empty or report no size, so the read loop decides.
    if (put == 0 && copied) break;
    // Once bytes have moved, an error is final: both positions have advanced, and the read loop is
    // not entered.
    if (put < 0 && copied) result = view::FromErrno(errno, DiskWriteError);
    break;  // nothing copied: the loop below starts from the beginning
  }
  char buf[64 * 1024];
  while (!copied && result == Ok) {
    const ssize_t got = ::read(in, buf, sizeof buf);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      result = DiskReadError;
      break;
    }
    // A write may take only part of the buffer: of 65536 bytes with 40000 written, the next pass
    // writes 25536 from buf + 40000.
    for (ssize_t done = 0; done < got && result == Ok;) {
      const ssize_t put = ::write(out, buf + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as an error, since done would not advance and the loop would
      // never end.
      if (put <= 0) result = put < 0 ? view::FromErrno(errno, DiskWriteError) : DiskWriteError;
      else done += put;
    }
    if (result != Ok) break;
  }
  ::close(in);
  // Some file systems report a failed write only at close, so its result counts too; an earlier
  // error is kept.
  if (::close(out) != 0 && result == Ok) result = DiskWriteError;
  if (result != Ok) ::unlink(dest.c_str());
  return result;
}

int ReadAt(std::string_view path, std::uint64_t offset, void* buf, std::size_t size, std::size_t& got) {
  got = 0;
  std::string host;
  if (path.find('\0') != std::string_view::npos) return FileNotFound;
  if (int err = ToHostPath(path, host)) return err;
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return view::FromErrno(errno, FileNotFound);
  int result = Ok;
  // pread may return less than asked, so it is repeated until size is reached or it returns 0.
  // With 100 bytes in the file, offset 90 and size 20, got ends at 10 and the result is Ok. After
  // a read error, got still counts the bytes read before it.
  while (got < size) {
    const ssize_t n = ::pread(fd, static_cast<char*>(buf) + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = DiskReadError;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return result;
}

int SetFileTimeNs(std::string_view path, std::int64_t mtimeNs) {
  std::string host;
  if (path.find('\0') != std::string_view::npos) return FileNotFound;
  if (int err = ToHostPath(path, host)) return err;
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(mtimeNs / 1000000000);
  times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(mtimeNs % 1000000000);
  // Division truncates toward zero, so a time before 1970 can leave negative nanoseconds, which
  // utimensat refuses. One second is borrowed: -1 ns becomes -1 s and 999999999 ns.
  if (times[0].tv_nsec < 0) {
    times[0].tv_nsec = times[1].tv_nsec += 1000000000;
    times[0].tv_sec = times[1].tv_sec -= 1;
  }
  if (::utimensat(AT_FDCWD, host.c_str(), times, 0) != 0) return view::FromErrno(errno, FileNotFound);
  return Ok;
}

}  // namespace dos
