// SPDX-License-Identifier: MIT
// host_files.cpp: directory listings and file tests on Linux paths, for the
// bridges.
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/dos_view.h"

namespace dos {

namespace {

// Link can come out only for a mode read with lstat, as ListHostDir does.
HostEntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return HostEntryKind::File;
  if (S_ISDIR(mode)) return HostEntryKind::Directory;
  if (S_ISFIFO(mode)) return HostEntryKind::Fifo;
  if (S_ISLNK(mode)) return HostEntryKind::Link;
  return HostEntryKind::Other;
}

}  // namespace

// Replaces the contents of entries, which stays empty when the directory cannot be opened. Entries
// come in the order readdir gives them, unsorted.
int ListHostDir(const std::string& dir, std::vector<HostEntry>& entries) {
  entries.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return view::FromErrno(errno, PathNotFound);
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    HostEntryKind kind = HostEntryKind::Other;
    // d_type saves a stat call per entry. Some file systems do not fill it in and say DT_UNKNOWN;
    // only then is lstat asked, and if that fails the entry stays listed as Other. Sockets and
    // devices take the default.
    switch (e->d_type) {
      case DT_REG: kind = HostEntryKind::File; break;
      case DT_DIR: kind = HostEntryKind::Directory; break;
      case DT_FIFO: kind = HostEntryKind::Fifo; break;
      case DT_LNK: kind = HostEntryKind::Link; break;
      case DT_UNKNOWN: {
        struct stat st;
        std::string host = view::HostChild(dir, n);
        if (::lstat(host.c_str(), &st) == 0) kind = KindOfMode(st.st_mode);
        break;
      }
      default: break;
    }
    entries.push_back(HostEntry{std::string(n), kind});
  }
  ::closedir(d);
  return Ok;
}

// Links are followed, so a dangling link counts as not existing.
bool HostPathExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

int ReadHostFile(const std::string& path, std::string& content) {
  content.clear();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return view::FromErrno(errno, FileNotFound);
  // Tested before the open, so that no device or FIFO is opened. O_NONBLOCK keeps the open from
  // waiting if a FIFO takes the name in between.
  if (!S_ISREG(st.st_mode)) return FileNotFound;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? AccessDenied : view::FromErrno(errno, FileNotFound);
  // The size is only a hint: the loop reads to the end of the file, even if it has grown since the
  // stat.
  content.reserve(static_cast<std::size_t>(st.st_size));
  char buf[64 * 1024];
  int result = Ok;
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    // What was read before the error stays in content, so only a result of Ok means the whole
    // file.
    if (got < 0) {
      result = DiskReadError;
      break;
    }
    content.append(buf, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return result;
}

// The result is dropped, so a missing file passes silently; a link is removed itself, not its
// target.
void RemoveHostFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace dos
