// SPDX-License-Identifier: MIT
// dos_scan.cpp: the directory scan and file stamps. Names are matched and
// ordered as find first / find next match and order them, so the scan
// sees exactly the files a bridge packs from the same pattern.
#include "platform/dos_scan.h"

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

FileStamp StampFrom(const struct stat& st) {
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_ino)};
}

// Opens the directory of a DOS pattern ("DIR\\MASK"): its descriptor in fd,
// its status in st, the normalised mask in name. Returns a DOS error.
int OpenPatternDir(std::string_view pattern, std::string_view& name, int& fd, struct stat& st) {
  // No DOS name holds a NUL byte (a damaged record may): the host call
  // would stop there and look at another directory.
  if (pattern.find('\0') != std::string_view::npos) return PathNotFound;
  std::string_view dir;
  view::SplitLast(pattern, dir, name);
  name = view::NormaliseName(name);
  view::Resolved r;
  if (int err = view::Resolve(dir, r)) return err;
  const std::string hostDir = view::HostOf(r);
  if (!r.LastExists || ::stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
  fd = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? view::FromErrno(errno, PathNotFound) : Ok;
}

}  // namespace

int ScanDirectory(std::string_view pattern, ScanVisitor& visitor) {
  std::string_view name;
  struct stat st;
  int fd = -1;
  if (int err = OpenPatternDir(pattern, name, fd, st)) return err;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    const int err = errno;
    ::close(fd);
    return view::FromErrno(err, PathNotFound);
  }
  // The matching names in one block, NUL after each, ordered through their
  // offsets; each is then looked at relative to the open directory (no
  // walk down the whole path per file). The order's key settles most
  // comparisons without the names.
  struct Span {
    std::uint64_t Key;
    std::uint32_t At, Size;
  };
  std::string names;
  std::vector<Span> spans;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == ".." || name.empty() || !HostNameMatch(name, n)) continue;
    spans.push_back(Span{view::NameOrderKey(n), static_cast<std::uint32_t>(names.size()),
                         static_cast<std::uint32_t>(n.size())});
    names.append(n);
    names.push_back('\0');
  }
  auto nameOf = [&](const Span& sp) { return std::string_view(names.data() + sp.At, sp.Size); };
  std::sort(spans.begin(), spans.end(), [&](const Span& a, const Span& b) {
    return a.Key != b.Key ? a.Key < b.Key : view::NameOrder(nameOf(a), nameOf(b));
  });
  visitor.Matched(spans.size(), names.size() - spans.size());
  for (const Span& sp : spans) {
    const char* n = names.data() + sp.At;
    EntryKind kind = EntryKind::File;
    FileStamp stamp;
    if (::fstatat(fd, n, &st, 0) == 0) {
      if (S_ISREG(st.st_mode)) stamp = StampFrom(st);
      else kind = S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::Special;
    } else if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      kind = EntryKind::DanglingLink;
    } else {
      continue;  // gone since the directory was read
    }
    visitor.Entry(nameOf(sp), kind, stamp);
  }
  ::closedir(d);
  return Ok;
}

namespace {

// One directory of a tree scan, read through its open descriptor fd (which
// it closes); prefix is its name below the top ("" or ending in "/").
struct TreeWalk {
  std::string_view Mask;
  TreeVisitor& Visitor;
  std::vector<DirId> Above;  // the directories on the way down

  void Walk(int fd, const std::string& prefix) {
    DIR* d = ::fdopendir(fd);
    if (!d) {
      ::close(fd);
      return;
    }
    struct Item {
      std::string Name;
      EntryKind Kind;
      FileStamp Stamp;
      bool Link;  // a link to a directory
    };
    std::vector<Item> files, dirs;
    struct stat st;
    while (dirent* e = ::readdir(d)) {
      const std::string_view n(e->d_name);
      if (n == "." || n == "..") continue;
      const bool matches = !Mask.empty() && HostNameMatch(Mask, n);
      // A plain file the mask leaves out needs no look at all.
      if (!matches && e->d_type != DT_DIR && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
      if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      if (S_ISDIR(st.st_mode)) {
        dirs.push_back(Item{std::string(n), EntryKind::Directory, {}, false});
        continue;
      }
      if (S_ISLNK(st.st_mode)) {
        if (::fstatat(fd, e->d_name, &st, 0) != 0) {
          if (matches) files.push_back(Item{std::string(n), EntryKind::DanglingLink, {}, false});
        } else if (S_ISDIR(st.st_mode)) {
          dirs.push_back(Item{std::string(n), EntryKind::Directory, {}, true});
        } else if (matches) {
          files.push_back(Item{std::string(n), S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Special,
                               S_ISREG(st.st_mode) ? StampFrom(st) : FileStamp{}, false});
        }
        continue;
      }
      if (!matches) continue;
      files.push_back(Item{std::string(n), S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Special,
                           S_ISREG(st.st_mode) ? StampFrom(st) : FileStamp{}, false});
    }
    const auto byName = [](const Item& a, const Item& b) { return view::NameOrder(a.Name, b.Name); };
    std::sort(files.begin(), files.end(), byName);
    std::sort(dirs.begin(), dirs.end(), byName);
    for (const Item& f : files) Visitor.Entry(prefix + f.Name, f.Kind, f.Stamp);
    for (const Item& sub : dirs) {
      const std::string name = prefix + sub.Name;
      if (sub.Link) {
        Visitor.LinkToDirectory(name);
        continue;
      }
      // Opened without following a link: a directory swapped for one since
      // it was looked at is not entered.
      const int child = ::openat(::dirfd(d), sub.Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) {
        const int err = errno;
        if (err != ENOENT && err != ENOTDIR && err != ELOOP) Visitor.Unreadable(name, view::FromErrno(err, PathNotFound));
        continue;
      }
      struct stat cs;
      DirId id;
      if (::fstat(child, &cs) == 0) id = DirId{static_cast<std::uint64_t>(cs.st_dev), static_cast<std::uint64_t>(cs.st_ino)};
      if (std::find(Above.begin(), Above.end(), id) != Above.end() || !Visitor.Enter(name, id)) {
        ::close(child);
        continue;
      }
      Above.push_back(id);
      Walk(child, name + "/");
      Above.pop_back();
    }
    ::closedir(d);
  }
};

}  // namespace

int ScanTree(std::string_view pattern, TreeVisitor& visitor) {
  std::string_view name;
  struct stat st;
  int fd = -1;
  if (int err = OpenPatternDir(pattern, name, fd, st)) return err;
  TreeWalk walk{name, visitor, {}};
  walk.Above.push_back(DirId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  walk.Walk(fd, "");
  return Ok;
}

int DirIdOf(std::string_view path, DirId& id) {
  std::string host;
  if (path.find('\0') != std::string_view::npos) return FileNotFound;
  if (int err = ToHostPath(path.empty() ? std::string_view(".") : path, host)) return err;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return FileNotFound;
  id = DirId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return Ok;
}

int ScanDirectory(std::string_view pattern, std::vector<ScanEntry>& entries) {
  struct Keep : ScanVisitor {
    std::vector<ScanEntry>& Out;
    explicit Keep(std::vector<ScanEntry>& out) : Out(out) {}
    void Matched(std::size_t count, std::size_t) override { Out.reserve(count); }
    void Entry(std::string_view name, EntryKind kind, const FileStamp& stamp) override {
      Out.push_back(ScanEntry{std::string(name), kind, stamp});
    }
  } keep(entries);
  entries.clear();
  return ScanDirectory(pattern, keep);
}

int StampOf(std::string_view path, FileStamp& stamp) {
  std::string host;
  if (path.find('\0') != std::string_view::npos) return FileNotFound;
  if (int err = ToHostPath(path, host)) return err;
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileNotFound;
  stamp = StampFrom(st);
  return Ok;
}

bool SameEntry(std::string_view a, std::string_view b) {
  std::string ha, hb;
  if (a.find('\0') != std::string_view::npos || b.find('\0') != std::string_view::npos) return false;
  if (ToHostPath(a, ha) != 0 || ToHostPath(b, hb) != 0) return false;
  struct stat sa, sb;
  if (::stat(ha.c_str(), &sa) != 0 || ::stat(hb.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace dos
