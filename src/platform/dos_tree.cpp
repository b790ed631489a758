// SPDX-License-Identifier: MIT
// dos_tree.cpp: lstat, unlinkat and fchmodat over a DOS directory's tree.
// Every call is made relative to a directory opened without following
// links, so a link the tree holds, at any level, is seen as a link and
// never entered.
#include "platform/dos_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {

namespace {

// Expects a mode read without following links, as the AT_SYMLINK_NOFOLLOW call in ListLevel gives;
// with a followed one Link could never come out. FIFOs, sockets and devices end as Other.
TreeKind KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return TreeKind::Link;
  if (S_ISDIR(mode)) return TreeKind::Directory;
  if (S_ISREG(mode)) return TreeKind::File;
  return TreeKind::Other;
}

// Opens a directory below an open one, never through a link.
int OpenDirAt(int at, const char* name) {
  // O_NOFOLLOW guards only the last component of a path, so callers pass a single component at a
  // time.
  return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Appends what lies below dirFd depth first, a directory ahead of its contents: "a", "a/b", "c".
// prefix is empty at the top and ends in "/" further down. A level that cannot be read adds
// nothing and reports nothing. dirFd stays the caller's to close.
void ListLevel(int dirFd, const std::string& prefix, std::vector<TreeEntry>& entries) {
  // closedir closes the descriptor given to fdopendir, so the stream gets a duplicate; dirFd is
  // still needed for the fstatat and openat calls below.
  const int own = ::dup(dirFd);
  if (own < 0) return;
  DIR* d = ::fdopendir(own);
  if (!d) {
    ::close(own);
    return;
  }
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(d);
  // Sorted by bytes, so "B" comes before "a". The stream is already closed here, which leaves one
  // descriptor per level open during the descent.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    struct stat st {};
    // An entry that vanished since readdir is left out.
    if (::fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    TreeEntry entry{prefix + n, KindOf(st.st_mode), S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0};
    const bool descend = entry.Kind == TreeKind::Directory;
    entries.push_back(entry);
    if (!descend) continue;
    const int sub = OpenDirAt(dirFd, n.c_str());
    if (sub < 0) continue;
    ListLevel(sub, entry.Name + "/", entries);
    ::close(sub);
  }
}

// The directory that holds name's last part, opened level by level
// without following a link; leaf is that last part. -1 on failure.
int OpenParent(std::string_view dir, std::string_view name, std::string& leaf, int& err) {
  std::string host;
  if ((err = ToHostPath(dir, host)) != Ok) return -1;
  // dir itself may be reached through a link; only the parts of name are held to O_NOFOLLOW.
  int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    err = view::FromErrno(errno, PathNotFound);
    return -1;
  }
  std::size_t start = 0;
  // For "a/b/c" this opens a, then b, and ends with start at 4, leaving "c" as leaf. A name
  // without a slash leaves fd on dir itself.
  for (;;) {
    const std::size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) break;
    const std::string part(name.substr(start, slash - start));
    if (part.empty() || part == "." || part == "..") {  // never out of dir
      ::close(fd);
      err = PathNotFound;
      return -1;
    }
    const int next = OpenDirAt(fd, part.c_str());
    ::close(fd);
    if (next < 0) {
      err = view::FromErrno(errno, PathNotFound);
      return -1;
    }
    fd = next;
    start = slash + 1;
  }
  leaf.assign(name.substr(start));
  // A trailing slash, as in "a/", gives an empty leaf and is refused as well.
  if (leaf.empty() || leaf == "." || leaf == "..") {
    ::close(fd);
    err = PathNotFound;
    return -1;
  }
  return fd;
}

// Children go before their directory, since only an empty one can be removed. A failure does not
// stop the work; the first error is kept.
int RemoveAt(int at, const std::string& leaf) {
  struct stat st {};
  if (::fstatat(at, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return view::FromErrno(errno, FileNotFound);
  // A link to a directory lands here too, and only the link is unlinked.
  if (!S_ISDIR(st.st_mode))
    return ::unlinkat(at, leaf.c_str(), 0) == 0 ? Ok : view::FromErrno(errno, FileNotFound);
  int first = Ok;
  const int sub = OpenDirAt(at, leaf.c_str());
  // No error is noted when the directory cannot be opened: the removal below still succeeds if it
  // is empty, and otherwise supplies the error.
  if (sub >= 0) {
    std::vector<TreeEntry> inner;
    ListLevel(sub, "", inner);
    // Only this level: RemoveAt goes down itself.
    for (const TreeEntry& e : inner)
      if (e.Name.find('/') == std::string::npos)
        if (int err = RemoveAt(sub, e.Name); err != Ok && first == Ok) first = err;
    ::close(sub);
  }
  // After a child has failed, this fails as well because the directory is not empty; the child's
  // error, being the cause, is the one returned.
  if (::unlinkat(at, leaf.c_str(), AT_REMOVEDIR) != 0 && first == Ok) first = view::FromErrno(errno, PathNotFound);
  return first;
}

}  // namespace

// Adds to entries without clearing what the caller already has in it.
int ListTree(std::string_view dir, std::vector<TreeEntry>& entries) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return view::FromErrno(errno, PathNotFound);
  ListLevel(fd, "", entries);
  ::close(fd);
  return Ok;
}

int RemoveTreeEntry(std::string_view dir, std::string_view name) {
  std::string leaf;
  int err = Ok;
  const int at = OpenParent(dir, name, leaf, err);
  if (at < 0) return err;
  err = RemoveAt(at, leaf);
  ::close(at);
  return err;
}

int SetTreeFileMode(std::string_view dir, std::string_view name, unsigned mode) {
  std::string leaf;
  int err = Ok;
  const int at = OpenParent(dir, name, leaf, err);
  if (at < 0) return err;
  struct stat st {};
  if (::fstatat(at, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    err = view::FromErrno(errno, FileNotFound);
  } else if (!S_ISREG(st.st_mode)) {
    err = AccessDenied;
  } else if (::fchmodat(at, leaf.c_str(), static_cast<mode_t>(mode & 0777), AT_SYMLINK_NOFOLLOW) != 0) {
    // The mask turns a mode of 04755 into 0755.
    err = view::FromErrno(errno, FileNotFound);
  }
  ::close(at);
  return err;
}

}  // namespace dos
