// SPDX-License-Identifier: MIT
// dos_files.cpp: whole-file records, appending text, erase, rename and the
// packed time stamps.
//
// Nothing in the backup directory is opened or replaced through a symlink:
// a rename replaces the link itself, and a replacing file takes over the
// mode and owner of the file it replaces, never of a link's target.
//
// A record is replaced through a temporary file in the same directory that
// is flushed, renamed over the name, and the directory flushed, so a crash
// or a full disk never leaves a cut record behind. Appending keeps what is there: it only ever cuts the file
// at an end-of-file mark in its last 128 bytes, as DOS text files carry one.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {
namespace {

constexpr std::uint32_t Packed1980 = (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00

// Resolve a path that must name an existing entry: 2 when the last part is
// missing.
int ResolveExisting(std::string_view path, std::string& host) {
  view::Resolved r;
  if (int err = view::Resolve(path, r)) return err;
  if (!r.LastExists || r.Parts.empty()) return r.Parts.empty() ? AccessDenied : FileNotFound;
  host = view::HostOf(r);
  return Ok;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::uint32_t PackDosTime(long long unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  struct tm lt;
  if (!::localtime_r(&t, &lt) || lt.tm_year < 80) return Packed1980;
  if (lt.tm_year > 80 + 127)  // past 2107: the last stamp DOS can hold
    return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
  std::uint32_t date = static_cast<std::uint32_t>((lt.tm_year - 80) << 9 | (lt.tm_mon + 1) << 5 | lt.tm_mday);
  int sec = lt.tm_sec > 59 ? 59 : lt.tm_sec;  // a leap second
  std::uint32_t time = static_cast<std::uint32_t>(lt.tm_hour << 11 | lt.tm_min << 5 | sec / 2);
  return date << 16 | time;
}

int GetFileTime(std::string_view path, std::uint32_t& packed) {
  std::string host;
  if (int err = ResolveExisting(path, host)) return err;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return view::FromErrno(errno, FileNotFound);
  packed = PackDosTime(st.st_mtime);
  return Ok;
}

int ReadRecord(std::string_view path, void* buf, std::size_t size, std::size_t& got) {
  got = 0;
  std::string host;
  if (int err = ResolveExisting(path, host)) return err == AccessDenied ? FileNotFound : err;
  // Opened without waiting: a FIFO in the file's place would otherwise hold
  // the open until some writer came. Only a regular file is read.
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return view::FromErrno(errno, FileNotFound);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return FileNotFound;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return AccessDenied;
  }
  char* p = static_cast<char*>(buf);
  while (got < size) {
    ssize_t n = ::read(fd, p + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return DiskReadError;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return Ok;
}

int WriteRecordAtomic(std::string_view path, const void* buf, std::size_t size) {
  view::Resolved r;
  if (int err = view::Resolve(path, r)) return err;
  if (r.Parts.empty()) return AccessDenied;
  std::string host = view::HostOf(r);
  mode_t mode = NewFileMode();
  struct stat st;
  if (r.LastExists && ::stat(host.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return AccessDenied;
    if (::access(host.c_str(), W_OK) != 0) return AccessDenied;  // read-only, as DOS refuses it
    mode = st.st_mode & 07777;
    // Replace the file a link points at, not the link.
    char real[PATH_MAX];
    if (::realpath(host.c_str(), real)) host = real;
  }
  // A short temporary name, so that a name near the host's limit still works.
  std::string temp = host.substr(0, host.rfind('/') + 1) + ".qmb-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return view::FromErrno(errno, PathNotFound);
  bool ok = WriteAll(fd, static_cast<const char*>(buf), size) && ::fchmod(fd, mode) == 0 &&
            ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return err == EACCES || err == EPERM ? AccessDenied : DiskWriteError;
  }
  if (::rename(temp.c_str(), host.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return view::FromErrno(err, PathNotFound);
  }
  // The new name reaches the disk with its directory (durable_files.h).
  return view::FlushHostDir(host.substr(0, host.rfind('/') == 0 ? 1 : host.rfind('/')));
}

int WriteNewFile(std::string_view path, const void* buf, std::size_t size) {
  if (path.find('\0') != std::string_view::npos) return PathNotFound;
  std::string host;
  if (int err = ToHostPath(path, host)) return err;
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode());
  if (fd < 0) return errno == EACCES || errno == EPERM ? AccessDenied : view::FromErrno(errno, PathNotFound);
  bool ok = WriteAll(fd, static_cast<const char*>(buf), size);
  if (::close(fd) != 0) ok = false;
  if (ok) return Ok;
  ::unlink(host.c_str());
  return DiskWriteError;
}

int AppendText(std::string_view path, const void* text, std::size_t len) {
  std::string host;
  if (int err = ResolveExisting(path, host)) return err;
  // A device in its place never waits; a link in its place is not followed.
  int fd = ::open(host.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? AccessDenied : view::FromErrno(errno, FileNotFound);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return AccessDenied;
  }
  off_t size = st.st_size;
  off_t tail = size < 128 ? size : 128;
  char last[128];
  if (tail > 0 && ::pread(fd, last, static_cast<std::size_t>(tail), size - tail) == tail) {
    for (off_t i = 0; i < tail; ++i) {
      if (last[i] != 0x1A) continue;
      size = size - tail + i;
      if (::ftruncate(fd, size) != 0) {
        ::close(fd);
        return DiskWriteError;
      }
      break;
    }
  }
  bool ok = ::lseek(fd, size, SEEK_SET) == size && WriteAll(fd, static_cast<const char*>(text), len);
  if (!ok) {
    // No torn entry: the file goes back to what it held, the cut-off tail
    // from its end-of-file mark included (best effort; the write failed).
    if (::ftruncate(fd, size) == 0 && size < st.st_size) {
      const off_t from = size - (st.st_size - tail);
      ssize_t ignored = ::pwrite(fd, last + from, static_cast<std::size_t>(st.st_size - size), size);
      (void)ignored;
    }
  }
  if (::close(fd) != 0) ok = false;
  return ok ? Ok : DiskWriteError;
}

bool IsLink(std::string_view path) {
  std::string host;
  if (ResolveExisting(path, host) != Ok) return false;
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int DirIsEmpty(std::string_view path, bool& empty) {
  std::string host;
  if (int err = ResolveExisting(path, host)) return err == FileNotFound ? PathNotFound : err;
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return errno == ENOTDIR || errno == ENOENT ? PathNotFound : AccessDenied;
  empty = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return Ok;
}

void MakeNewFilesPrivate() { ::umask(077); }

int EraseFile(std::string_view path) {
  std::string host;
  if (int err = ResolveExisting(path, host)) return err;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return view::FromErrno(errno, FileNotFound);
  if (S_ISDIR(st.st_mode)) return AccessDenied;
  // A read-only file is not erased, as DOS refuses it.
  if (S_ISREG(st.st_mode) && ::access(host.c_str(), W_OK) != 0) return AccessDenied;
  if (::unlink(host.c_str()) != 0) return view::FromErrno(errno, FileNotFound);
  view::ForgetPath(host);
  return Ok;
}

namespace {

// The sysop's choice of mode, owner and group for a file stands when a new
// file replaces it. Only a regular file passes them on (a link's target is
// never looked at). A change this process may not make is left undone: an
// ordinary user cannot give a file away, and the new file then stays ours.
void TakeOverModeAndOwner(const std::string& src, const std::string& dst) {
  struct stat old, now;
  if (::lstat(dst.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  if (::lstat(src.c_str(), &now) != 0 || !S_ISREG(now.st_mode)) return;
  int fd = ::open(src.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (old.st_uid != now.st_uid || old.st_gid != now.st_gid) {
    int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    if (ignored != 0) ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);  // the group alone
    (void)ignored;
  }
  // After the owner, since a change of owner may clear the set-id bits.
  int ignored = ::fchmod(fd, old.st_mode & 07777);
  (void)ignored;
  ::close(fd);
}

int Rename(std::string_view from, std::string_view to, bool replace) {
  std::string src;
  if (int err = ResolveExisting(from, src)) return err;
  view::Resolved r;
  if (int err = view::Resolve(to, r)) return err;
  if (r.Parts.empty()) return AccessDenied;
  std::string dst = view::HostOf(r);
  if (dst == src) return Ok;
  if (r.LastExists && !replace) return AccessDenied;  // DOS never renames over a name
  if (r.LastExists) TakeOverModeAndOwner(src, dst);
  // rename(2) replaces in one step: the name holds the old file or the new.
  if (::rename(src.c_str(), dst.c_str()) != 0) return view::FromErrno(errno, PathNotFound);
  view::ForgetAll();  // a name came, one went: either may change a lookup
  return Ok;
}

}  // namespace

int RenameFile(std::string_view from, std::string_view to) { return Rename(from, to, false); }

int ReplaceFile(std::string_view from, std::string_view to) { return Rename(from, to, true); }

}  // namespace dos
