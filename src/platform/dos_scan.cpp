// SPDX-License-Identifier: MIT
// dos_scan.cpp: the directory scan and file stamps. Names are matched and
// ordered as find first / find next match and order them, so the scan
// sees exactly the files a bridge packs from the same pattern.
#include "platform/dos_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {
namespace {

FileStamp StampFrom(const struct stat& st) {
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

int ScanDirectory(std::string_view pattern, std::vector<ScanEntry>& entries) {
  entries.clear();
  // No DOS name holds a NUL byte (a damaged record may): the host call
  // would stop there and look at another directory.
  if (pattern.find('\0') != std::string_view::npos) return PathNotFound;
  std::string_view dir, name;
  view::SplitLast(pattern, dir, name);
  name = view::NormaliseName(name);
  view::Resolved r;
  if (int err = view::Resolve(dir, r)) return err;
  const std::string hostDir = view::HostOf(r);
  struct stat st;
  if (!r.LastExists || ::stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
  DIR* d = ::opendir(hostDir.c_str());
  if (!d) return view::FromErrno(errno, PathNotFound);
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n != "." && n != ".." && !name.empty() && WildcardMatch(name, n)) names.emplace_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), view::NameOrder);
  for (std::string& n : names) {
    const std::string host = hostDir == "/" ? "/" + n : hostDir + "/" + n;
    ScanEntry e;
    if (::stat(host.c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode)) {
        e.Kind = EntryKind::File;
        e.Stamp = StampFrom(st);
      } else {
        e.Kind = S_ISDIR(st.st_mode) ? EntryKind::Directory : EntryKind::Special;
      }
    } else if (::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      e.Kind = EntryKind::DanglingLink;
    } else {
      continue;  // gone since the directory was read
    }
    e.Name = std::move(n);
    entries.push_back(std::move(e));
  }
  return Ok;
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
