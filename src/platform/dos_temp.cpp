// SPDX-License-Identifier: MIT
// dos_temp.cpp: mkdtemp in a DOS directory. The name is made random and
// the directory created in one step, so no planted entry can stand in its
// place. A run holds its directory with flock(2) on the directory itself;
// the tree is removed through descriptors (dos_tree.h), so no link met on
// the way, nor one swapped in meanwhile, leads out of it.
#include "platform/dos_temp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_tree.h"
#include "platform/dos_view.h"

namespace dos {

namespace {

// mkdtemp of prefix and six random characters in the host directory base,
// mode 0700, named back as a DOS path by toDos (FromHostPath or
// MapHostPath); a directory it cannot name is removed again.
int MakeTempDirIn(std::string base, std::string_view prefix, LString<255>& made,
                  bool (*toDos)(std::string_view, LString<255>&)) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string templ = (base == "/" ? "/" : base + "/") + std::string(prefix) + "XXXXXX";
  if (!::mkdtemp(templ.data())) return view::FromErrno(errno, PathNotFound);
  ::chmod(templ.c_str(), 0700);
  if (!toDos(templ, made)) {
    ::rmdir(templ.c_str());
    return PathNotFound;
  }
  return Ok;
}

}  // namespace

int MakeTempDir(std::string_view dir, std::string_view prefix, LString<255>& made) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  return MakeTempDirIn(std::move(host), prefix, made, FromHostPath);
}

int MakeSystemTempDir(std::string_view prefix, LString<255>& made) {
  std::string base = "/tmp";
  struct stat st;
  if (const char* env = std::getenv("TMPDIR"); env && *env == '/' && ::stat(env, &st) == 0 && S_ISDIR(st.st_mode))
    base = env;
  return MakeTempDirIn(std::move(base), prefix, made, MapHostPath);
}

int RemoveTempDir(std::string_view dir) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  int first = Ok;
  if (DIR* d = ::opendir(host.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string_view n(e->d_name);
      if (n == "." || n == "..") continue;
      if (::unlink((host + "/" + std::string(n)).c_str()) != 0 && first == Ok) first = view::FromErrno(errno, FileNotFound);
    }
    ::closedir(d);
  }
  if (::rmdir(host.c_str()) != 0 && first == Ok) first = view::FromErrno(errno, PathNotFound);
  return first;
}

int HoldTempDir(std::string_view dir) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  // Kept open on purpose, without a name: the lock lasts as long as the
  // process (children do not inherit it).
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return view::FromErrno(errno, PathNotFound);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return AccessDenied;
  }
  return Ok;
}

int ProbeTempDir(std::string_view dir) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return view::FromErrno(errno, PathNotFound);
  if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) return AccessDenied;
  if (!S_ISDIR(st.st_mode)) return PathNotFound;
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return view::FromErrno(errno, PathNotFound);
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // drops the probe's own lock at once
  return held ? LockViolation : Ok;
}

int RemoveTree(std::string_view dir) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) return view::FromErrno(errno, PathNotFound);
  if (S_ISLNK(st.st_mode)) return AccessDenied;
  if (!S_ISDIR(st.st_mode)) return PathNotFound;
  // The tree goes as the restore's tidying removes an entry (dos_tree.h):
  // through descriptors, nothing followed.
  while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.remove_suffix(1);
  std::string_view parent, name;
  view::SplitLast(dir, parent, name);
  const int err = RemoveTreeEntry(parent, host.substr(host.rfind('/') + 1));
  view::ForgetPath(host);
  return err;
}

}  // namespace dos
