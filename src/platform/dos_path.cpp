// SPDX-License-Identifier: MIT
// dos_path.cpp: the drive map and the resolution of DOS paths on the host.
//
// A DOS path is taken apart into its drive and components, "." and ".."
// applied lexically (".." stops at the drive root, as DOS stops there), and
// each component looked up in its host directory: an exact-case name wins,
// otherwise the first case-insensitive match in byte order, so the same
// path always names the same file. A component that does not exist yet
// keeps the case it was written in. Within a PathCacheScope the directories
// on the way are remembered: a path in a known directory then costs one
// lstat of its last component instead of two calls per level.
//
// DOS text is code page 437 (the records hold paths so), host names are
// UTF-8: a path is turned into UTF-8 before its components are looked up,
// and a host name comes back into the DOS view only when code page 437
// can show every character of it.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"
#include "platform/text.h"

namespace dos::view {
namespace {

View LoadedView;
bool ViewLoaded = false;

// What a PathCacheScope remembers: for a host directory and a component as
// written, the host name it resolved to; and the host paths that were seen
// to be directories. Only found directories are kept, never an absence.
struct ComponentCache {
  int Scopes = 0;
  std::unordered_map<std::string, std::string> Names;  // dir + '\0' + component -> host name
  std::unordered_set<std::string> Dirs;
};
ComponentCache Cache;

std::string CacheKey(const std::string& dir, std::string_view component) {
  std::string key = dir;
  key += '\0';
  key.append(component);
  return key;
}

// host is path or lies below it.
bool AtOrBelow(std::string_view host, std::string_view path) {
  if (path == "/") return true;
  return host.compare(0, path.size(), path) == 0 && (host.size() == path.size() || host[path.size()] == '/');
}

bool IsSep(char c) { return c == '\\' || c == '/'; }


// Host path components, "." and ".." applied lexically.
std::vector<std::string> HostParts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view c = path.substr(i, j - i);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.emplace_back(c);
    }
    i = j + 1;
  }
  return parts;
}

std::string CurrentHostDir() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return "/";
  return buf;
}

// An absolute host path without "." / ".." and without a trailing slash.
std::string AbsoluteHost(std::string_view path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    full = CurrentHostDir();
    full += '/';
  }
  full.append(path);
  return JoinHost("/", HostParts(full));
}

std::string DriveRoot(const char* value) {
  char buf[PATH_MAX];
  if (::realpath(value, buf)) return buf;
  return AbsoluteHost(value);
}

// The drive whose root is the longest prefix of an absolute host path, and
// the components below that root; -1 when no drive maps it.
int MatchDrive(const View& v, const std::string& abs, std::vector<std::string>& rest) {
  int best = -1;
  std::size_t bestLen = 0;
  for (int d = 0; d < 26; ++d) {
    const std::string& root = v.Drives[d].Root;
    if (root.empty()) continue;
    bool prefix = root == "/" ||
                  (abs.compare(0, root.size(), root) == 0 &&
                   (abs.size() == root.size() || abs[root.size()] == '/'));
    if (prefix && (best < 0 || root.size() > bestLen)) {
      best = d;
      bestLen = root.size();
    }
  }
  if (best >= 0) {
    std::string_view below(abs);
    below.remove_prefix(v.Drives[best].Root == "/" ? 0 : bestLen);
    rest = HostParts(below);
  }
  return best;
}

// Look a component up in a host directory. found: real holds the host
// name, and dir is true when the lookup already showed a directory (not a
// link to one), which then needs no look of its own.
bool FindEntry(const std::string& hostDir, std::string_view name, std::string& real, bool* dir = nullptr) {
  std::string exact = hostDir == "/" ? "/" : hostDir + "/";
  exact.append(name);
  struct stat st;
  if (dir) *dir = false;
  if (::lstat(exact.c_str(), &st) == 0) {
    real.assign(name);
    if (dir) *dir = S_ISDIR(st.st_mode);
    return true;
  }
  DIR* d = ::opendir(hostDir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (!SameText(n, name)) continue;
    if (!found || n < std::string_view(real)) real.assign(n);
    found = true;
  }
  ::closedir(d);
  return found;
}

bool IsHostDir(const std::string& path) {
  if (Cache.Scopes > 0 && Cache.Dirs.count(path)) return true;
  struct stat st;
  bool dir = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (dir && Cache.Scopes > 0) Cache.Dirs.insert(path);
  return dir;
}

// FindEntry for a component on the way to another one, which must be a
// directory to be of use: remembered within a scope.
bool FindDirEntry(const std::string& hostDir, std::string_view name, std::string& real, bool* dir) {
  if (Cache.Scopes == 0) return FindEntry(hostDir, name, real, dir);
  *dir = false;
  std::string key = CacheKey(hostDir, name);
  auto known = Cache.Names.find(key);
  if (known != Cache.Names.end()) {
    real = known->second;
    return true;
  }
  if (!FindEntry(hostDir, name, real, dir)) return false;
  Cache.Names.emplace(std::move(key), real);
  return true;
}

}  // namespace

void Reload() {
  View v;
  for (int d = 0; d < 26; ++d) {
    char var[] = "QMB_DRIVE_?";
    var[10] = static_cast<char>('A' + d);
    const char* value = std::getenv(var);
    if (value && *value) v.Drives[d].Root = DriveRoot(value);
  }
  if (v.Drives[2].Root.empty()) v.Drives[2].Root = "/";

  std::vector<std::string> rest;
  int d = MatchDrive(v, AbsoluteHost(CurrentHostDir()), rest);
  if (d >= 0) {
    v.Current = d;
    v.Drives[d].Cwd = std::move(rest);
  } else {
    // No drive maps the working directory: start at the root of C: (always
    // mapped), and move the process there too, so that children started
    // "in the current directory" agree with the DOS view.
    v.Current = 2;
    if (::chdir(v.Drives[2].Root.c_str()) != 0) {
      // C:'s directory is unreachable; every path on it will fail clearly.
    }
  }
  LoadedView = std::move(v);
  ViewLoaded = true;
}

View& Get() {
  if (!ViewLoaded) Reload();
  return LoadedView;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts) {
  std::string p = root == "/" ? std::string() : root;
  for (const std::string& c : parts) {
    p += '/';
    p += c;
  }
  return p.empty() ? "/" : p;
}

std::string HostOf(const Resolved& r) { return JoinHost(Get().Drives[r.DriveIndex].Root, r.Parts); }

std::string_view NormaliseName(std::string_view name) {
  if (name == "." || name == "..") return name;
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.remove_suffix(1);
  return name;
}

void SplitLast(std::string_view dosPath, std::string_view& dir, std::string_view& name) {
  std::size_t start = dosPath.size() >= 2 && dosPath[1] == ':' ? 2 : 0;
  std::size_t cut = start;
  for (std::size_t i = start; i < dosPath.size(); ++i)
    if (IsSep(dosPath[i])) cut = i + 1;
  dir = dosPath.substr(0, cut);
  name = dosPath.substr(cut);
}

int Resolve(std::string_view path, Resolved& out) {
  View& v = Get();
  out = Resolved{};
  int drive = v.Current;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = AsciiUpper(path[0]);
    if (letter < 'A' || letter > 'Z') return InvalidDrive;
    drive = letter - 'A';
    path.remove_prefix(2);
  }
  const Drive& dr = v.Drives[drive];
  if (dr.Root.empty()) return InvalidDrive;
  out.DriveIndex = drive;
  if (path.empty() || !IsSep(path[0])) out.Parts = dr.Cwd;
  out.LastExists = true;  // the drive's current directory, or its root
  // The host's names are UTF-8; separators, dots and blanks are the same
  // bytes in both forms, so the converted text splits as the DOS text does.
  std::string utf8;
  if (!cp437::IsAscii(path)) {
    utf8 = cp437::NameToUtf8(path);
    path = utf8;
  }

  // Components, normalised; empty ones (doubled or closing separators) and
  // those that normalise to nothing are skipped.
  std::vector<std::string_view> comps;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = i;
    while (j < path.size() && !IsSep(path[j])) ++j;
    std::string_view c = NormaliseName(path.substr(i, j - i));
    if (c.find('\0') != std::string_view::npos) return PathNotFound;
    if (!c.empty() && c != ".") comps.push_back(c);
    i = j + 1;
  }

  bool knownDir = false;  // the last lookup showed the directory we are in
  for (std::size_t k = 0; k < comps.size(); ++k) {
    std::string_view c = comps[k];
    bool last = k + 1 == comps.size();
    if (c == "..") {
      // The directory being left must itself have been a real directory.
      if (!out.LastExists || !(knownDir || IsHostDir(JoinHost(dr.Root, out.Parts)))) return PathNotFound;
      if (!out.Parts.empty()) out.Parts.pop_back();
      knownDir = false;
      continue;
    }
    std::string dirHost = JoinHost(dr.Root, out.Parts);
    if (!out.LastExists || !(knownDir || IsHostDir(dirHost))) return PathNotFound;
    std::string real;
    if (last ? FindEntry(dirHost, c, real) : FindDirEntry(dirHost, c, real, &knownDir)) {
      out.Parts.push_back(std::move(real));
      out.LastExists = true;
    } else {
      if (!last) return PathNotFound;
      out.Parts.emplace_back(c);
      out.LastExists = false;
    }
  }
  return Ok;
}

void ForgetPath(const std::string& host) {
  if (Cache.Scopes == 0) return;
  for (auto it = Cache.Dirs.begin(); it != Cache.Dirs.end();)
    it = AtOrBelow(*it, host) ? Cache.Dirs.erase(it) : std::next(it);
  for (auto it = Cache.Names.begin(); it != Cache.Names.end();) {
    std::string_view dir(it->first.data(), it->first.find('\0'));
    std::string path = HostChild(dir, it->second);
    it = AtOrBelow(path, host) || AtOrBelow(dir, host) ? Cache.Names.erase(it) : std::next(it);
  }
}

void ForgetAll() {
  Cache.Names.clear();
  Cache.Dirs.clear();
}

int FromErrno(int err, int missing) {
  switch (err) {
    case ENOENT: return missing;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return PathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO: return DiskWriteError;
    case EXDEV: return NotSameDevice;
    default: return AccessDenied;
  }
}

bool DosPathOn(int drive, const std::vector<std::string>& hostParts, LString<255>& dosPath) {
  char head[] = "?:\\";
  head[0] = static_cast<char>('A' + drive);
  dosPath.Assign(head);
  std::string part;
  for (std::size_t i = 0; i < hostParts.size(); ++i) {
    if (!cp437::NameFromUtf8(hostParts[i], part)) return false;
    if (i) dosPath.Append('\\');
    dosPath.Append(part);
  }
  return true;
}

}  // namespace dos::view

namespace dos {

void ResetDosView() {
  view::ForgetAll();
  view::Reload();
}

PathCacheScope::PathCacheScope() { ++view::Cache.Scopes; }

PathCacheScope::~PathCacheScope() {
  if (--view::Cache.Scopes == 0) view::ForgetAll();
}

int ToHostPath(std::string_view dosPath, std::string& hostPath) {
  view::Resolved r;
  if (int err = view::Resolve(dosPath, r)) return err;
  hostPath = view::HostOf(r);
  return Ok;
}

bool FromHostPath(std::string_view hostPath, LString<255>& dosPath) {
  const view::View& v = view::Get();
  std::vector<std::string> rest;
  int d = view::MatchDrive(v, view::AbsoluteHost(hostPath), rest);
  if (d < 0) return false;
  return view::DosPathOn(d, rest, dosPath);
}

namespace {

// An absolute host path with the links of its longest existing head
// resolved and the rest as it stands.
std::string CanonicalHost(std::string_view path) {
  std::vector<std::string> parts = view::HostParts(view::AbsoluteHost(path));
  std::vector<std::string> rest;
  for (;;) {
    const std::string head = view::JoinHost("/", parts);
    char buf[PATH_MAX];
    if (::realpath(head.c_str(), buf)) {
      std::string full = buf;
      for (auto it = rest.rbegin(); it != rest.rend(); ++it) full = view::HostChild(full, *it);
      return full;
    }
    if (parts.empty()) return view::AbsoluteHost(path);
    rest.push_back(parts.back());
    parts.pop_back();
  }
}

}  // namespace

bool NamesHostPath(std::string_view dosPath, std::string_view hostPath) {
  if (dosPath.size() >= 255) return false;  // possibly cut
  std::string host;
  if (ToHostPath(dosPath, host) != Ok) return false;
  return CanonicalHost(host) == CanonicalHost(hostPath);
}

bool MapHostPath(std::string_view hostPath, LString<255>& dosPath) {
  if (FromHostPath(hostPath, dosPath) && !dosPath.Empty()) return true;
  const std::string abs = view::AbsoluteHost(hostPath);
  const std::size_t slash = abs.rfind('/');
  if (slash == std::string::npos || slash + 1 >= abs.size()) return false;
  const std::string dir = slash == 0 ? std::string("/") : abs.substr(0, slash);
  view::View& v = view::Get();
  for (int d = 25; d >= 3; --d) {  // from Z: down, past the usual A:, B:, C:
    if (!v.Drives[d].Root.empty()) continue;
    v.Drives[d].Root = view::DriveRoot(dir.c_str());
    v.Drives[d].Cwd.clear();
    if (!view::DosPathOn(d, {abs.substr(slash + 1)}, dosPath)) {
      v.Drives[d].Root.clear();
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace dos
