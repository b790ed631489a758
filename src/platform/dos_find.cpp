// SPDX-License-Identifier: MIT
// dos_find.cpp: attributes, DOS wildcards and find first / find next.
//
// A search lists its directory once, at find first, keeping the names that
// match the pattern in name order; each entry's attributes are read when it
// is handed out, so an entry deleted in between is skipped, not reported.
// Host entries other than regular files and directories (devices, sockets,
// dangling links) are not DOS directory entries and are never found. A
// search takes the read-only bit from the mode bits of the entry's stat, as
// the permission check reads them; GetFileAttr, for one file that is about
// to be replaced, asks the system itself.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <type_traits>

#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"
#include "platform/text.h"

namespace dos {
namespace {


bool MatchPart(std::string_view pat, std::string_view name) {
  std::size_t j = 0;
  for (char p : pat) {
    if (p == '*') return true;
    if (p == '?') {
      if (j < name.size()) ++j;  // one character, or nothing at the end
      continue;
    }
    if (j >= name.size() || AsciiUpper(p) != AsciiUpper(name[j])) return false;
    ++j;
  }
  return j == name.size();
}

void SplitExt(std::string_view s, std::string_view& base, std::string_view& ext) {
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

// This process's effective user and groups, asked once: the read-only bit
// of every entry is decided from them and the entry's stat, with no call of
// its own per entry.
struct Identity {
  std::uint32_t User = 0;
  std::vector<std::uint32_t> Groups;
};

const Identity& Self() {
  static const Identity self = [] {
    Identity id;
    id.User = ::geteuid();
    id.Groups.push_back(::getegid());
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
      std::vector<gid_t> more(static_cast<std::size_t>(n));
      const int got = ::getgroups(n, more.data());
      for (int i = 0; i < got; ++i) id.Groups.push_back(more[static_cast<std::size_t>(i)]);
    }
    return id;
  }();
  return self;
}

// Attributes of a host entry from its stat; false when it is no DOS entry.
// host given: the read-only bit is asked of the system (access(2)), which
// also knows ACLs, an immutable file and a read-only mount; without it (a
// search, which hands out many entries), it is read from the mode bits.
bool AttrOf(const struct stat& st, std::uint8_t& attr, const std::string* host = nullptr) {
  if (S_ISDIR(st.st_mode)) {
    attr = Directory;
    return true;
  }
  if (!S_ISREG(st.st_mode)) return false;
  attr = Archive;
  const Identity& self = Self();
  const bool writable = host ? ::access(host->c_str(), W_OK) == 0
                             : view::ModeAllowsWrite(st.st_mode, st.st_uid, st.st_gid, self.User, self.Groups);
  if (!writable) attr |= ReadOnly;
  return true;
}

}  // namespace

namespace view {
bool ModeAllowsWrite(std::uint32_t mode, std::uint32_t owner, std::uint32_t group, std::uint32_t user,
                     const std::vector<std::uint32_t>& groups) {
  if (user == 0) return true;
  if (owner == user) return (mode & S_IWUSR) != 0;
  if (std::find(groups.begin(), groups.end(), group) != groups.end()) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

bool NameOrder(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  // Equal bytes are equal letters: case matters only from the first
  // difference on (names of an area share long beginnings).
  std::size_t i = static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
  for (; i < n; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return AsciiUpper(a[i]) < AsciiUpper(b[i]);
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}
std::uint64_t NameOrderKey(std::string_view name) {
  // The letters taken without case, as NameOrder compares them (as char,
  // which may be signed: the top bit turned over makes the bytes' order as
  // unsigned numbers that order), most significant first; a shorter name
  // is filled with zeros, which no byte orders below.
  constexpr unsigned Turn = std::is_signed_v<char> ? 0x80 : 0;
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const unsigned byte = i < name.size() ? (static_cast<unsigned char>(AsciiUpper(name[i])) ^ Turn) : 0;
    key = key << 8 | byte;
  }
  return key;
}
}  // namespace view

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pb, pe, nb, ne;
  SplitExt(pattern, pb, pe);
  SplitExt(name, nb, ne);
  return MatchPart(pb, nb) && MatchPart(pe, ne);
}

bool HostNameMatch(std::string_view pattern, std::string_view hostName) {
  if (cp437::IsAscii(hostName)) return WildcardMatch(pattern, hostName);
  // A NUL stands for what code page 437 cannot show: no DOS pattern holds
  // one, so only the wildcards match it.
  std::string dosName;
  cp437::NameFromUtf8(hostName, dosName, '\0');
  return WildcardMatch(pattern, dosName);
}

int GetFileAttr(std::string_view path, std::uint8_t& attr) {
  view::Resolved r;
  if (int err = view::Resolve(path, r)) return err;
  if (!r.LastExists) return FileNotFound;
  std::string host = view::HostOf(r);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return view::FromErrno(errno, FileNotFound);
  if (!AttrOf(st, attr, &host)) attr = Archive;  // exists, but is no plain file
  return Ok;
}

namespace {

// The host directory a search pattern looks in, and the pattern's last
// component (the names to match), as every search takes them.
int PatternDir(std::string_view pattern, std::string& hostDir, std::string_view& name) {
  std::string_view dir;
  view::SplitLast(pattern, dir, name);
  name = view::NormaliseName(name);
  view::Resolved r;
  if (int err = view::Resolve(dir, r)) return err;
  hostDir = view::HostOf(r);
  struct stat st;
  if (!r.LastExists || ::stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
  if (name.empty() || name == "." || name == "..") return FileNotFound;
  return Ok;
}

}  // namespace

int FindFirst(std::string_view pattern, std::uint8_t attrMask, SearchRec& rec) {
  rec.Pending.clear();
  rec.Next = 0;
  rec.Mask = attrMask;
  std::string_view name;
  if (int err = PatternDir(pattern, rec.HostDir, name)) return err;

  DIR* d = ::opendir(rec.HostDir.c_str());
  if (!d) return view::FromErrno(errno, PathNotFound);
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n != "." && n != ".." && HostNameMatch(name, n)) rec.Pending.emplace_back(n);
  }
  ::closedir(d);
  std::sort(rec.Pending.begin(), rec.Pending.end(), view::NameOrder);
  return FindNext(rec);
}

int FindNext(SearchRec& rec) {
  std::string dosName;
  while (rec.Next < rec.Pending.size()) {
    const std::string& n = rec.Pending[rec.Next++];
    if (!cp437::NameFromUtf8(n, dosName)) continue;  // no DOS name for it
    std::string host = view::HostChild(rec.HostDir, n);
    // One lstat tells a plain entry; only a link costs a second look.
    struct stat st;
    std::uint8_t attr = 0;
    if (::lstat(host.c_str(), &st) != 0) continue;
    rec.Link = S_ISLNK(st.st_mode);
    if (rec.Link && ::stat(host.c_str(), &st) != 0) continue;
    if (!AttrOf(st, attr)) continue;
    if ((attr & Directory) && !(rec.Mask & Directory)) continue;
    rec.Name.Assign(dosName);
    rec.Attr = attr;
    rec.Time = PackDosTime(st.st_mtime);
    rec.Size = static_cast<std::uint64_t>(st.st_size);
    return Ok;
  }
  return NoMoreFiles;
}

int FindFileNames(std::string_view pattern, std::string& hostDir, std::vector<std::string>& names) {
  names.clear();
  std::string_view name;
  if (int err = PatternDir(pattern, hostDir, name)) return err;
  DIR* d = ::opendir(hostDir.c_str());
  if (!d) return view::FromErrno(errno, PathNotFound);
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == ".." || !HostNameMatch(name, n)) continue;
    // The listing tells a plain file; a link, or an entry of a file system
    // that gives no type, is looked at (through the link, as FindNext does).
    bool plain = e->d_type == DT_REG;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      std::string host = view::HostChild(hostDir, n);
      struct stat st;
      plain = ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    if (plain) names.emplace_back(n);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), view::NameOrder);
  return Ok;
}

}  // namespace dos
