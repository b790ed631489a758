// SPDX-License-Identifier: MIT
// dos_path_explain.cpp: a DOS path's Linux path and the cause that stops it.
//
// The DOS view resolves a path only while every directory on the way
// exists; for a message the rest of the way is still told, so the parent
// is explained first and the last component appended to it.
#include "platform/dos_path_explain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace dos {
namespace {

// The drive letter a DOS path is on (its own or the current one).
char DriveOf(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    char c = path[0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return GetCurrentDrive();
}

// The Linux path of a DOS path even when directories on the way are
// missing: the parent's, then the last component. Empty when the drive is
// not mapped.
std::string HostOf(std::string_view path) {
  std::string host;
  const int err = ToHostPath(path, host);
  if (err == Ok) return host;
  if (err == InvalidDrive) return {};
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string_view::npos) return {};
  const std::string_view parent = path.substr(0, cut + 1);
  if (parent.size() >= path.size()) return {};
  std::string parentHost = HostOf(parent);
  if (parentHost.empty()) return {};
  if (parentHost.back() != '/') parentHost += '/';
  return parentHost + std::string(path.substr(cut + 1));
}

}  // namespace

PathReport ExplainHostPath(std::string_view hostPath) {
  PathReport r;
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.remove_suffix(1);
  r.Host = std::string(hostPath);
  struct stat st;
  if (::stat(r.Host.c_str(), &st) == 0) {
    r.State = PathState::Exists;
    r.IsDir = S_ISDIR(st.st_mode);
    r.Special = S_ISFIFO(st.st_mode)  ? "a FIFO"
                : S_ISSOCK(st.st_mode) ? "a socket"
                : S_ISCHR(st.st_mode)  ? "a character device"
                : S_ISBLK(st.st_mode)  ? "a block device"
                                       : "";
    r.Readable = ::access(r.Host.c_str(), r.IsDir ? (R_OK | X_OK) : R_OK) == 0;
    r.Writable = ::access(r.Host.c_str(), r.IsDir ? (W_OK | X_OK) : W_OK) == 0;
    const std::size_t up = r.Host.find_last_of('/');
    if (up != std::string::npos && r.Host != "/") {
      const std::string parent = up == 0 ? "/" : r.Host.substr(0, up);
      r.ParentWritable = ::access(parent.c_str(), W_OK | X_OK) == 0;
    }
    return r;
  }
  // Walk from the root to the first component that stops the way.
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = r.Host.find('/', pos + 1);
    const std::string prefix = r.Host.substr(0, pos);
    if (prefix.empty()) continue;
    if (::stat(prefix.c_str(), &st) != 0) {
      r.State = errno == EACCES ? PathState::Denied : errno == ENOTDIR ? PathState::NotDirectory : PathState::Missing;
      const std::size_t up = prefix.find_last_of('/');
      const std::string parent = up == 0 ? "/" : prefix.substr(0, up);
      if (r.State == PathState::Missing) {
        r.Blocker = prefix;
        r.ParentWritable = ::access(parent.c_str(), W_OK | X_OK) == 0;
      } else {
        r.Blocker = parent;
      }
      return r;
    }
  }
  r.State = PathState::Missing;  // stat failed on the whole path but on no prefix: gone meanwhile
  r.Blocker = r.Host;
  return r;
}

PathReport ExplainDosPath(std::string_view dosPath) {
  const std::string host = HostOf(dosPath);
  PathReport r;
  if (host.empty()) {
    r.State = PathState::NotMapped;
  } else {
    r = ExplainHostPath(host);
  }
  r.Drive = DriveOf(dosPath);
  return r;
}

std::string PathReport::Cause() const {
  const std::string drive(1, Drive);
  switch (State) {
    case PathState::NotMapped: {
      // A drive mapped to a directory that is not there is as good as
      // none, but the sysop set it: name the value, not the variable alone.
      const std::string var = "QMB_DRIVE_" + drive;
      const char* value = std::getenv(var.c_str());
      struct stat st;
      if (value && *value && (::stat(value, &st) != 0 || !S_ISDIR(st.st_mode)))
        return drive + ": " + var + "=" + value + " names no directory: set it to the directory that holds " +
               drive + ":";
      return drive + ": is not mapped: set " + var;
    }
    case PathState::Exists:
      if (!Special.empty()) return std::string(Special) + ", not a regular file";
      if (!Readable) return "permission denied";
      if (!Writable) return "not writable";
      if (!ParentWritable) return "its directory is not writable";
      return "";
    case PathState::Missing: {
      std::string cause = "missing";
      if (Blocker != Host) cause += " (no " + Blocker + ")";
      if (!ParentWritable) {
        const std::size_t up = Blocker.find_last_of('/');
        cause += ", and " + (up == 0 ? std::string("/") : Blocker.substr(0, up)) + " is not writable";
      }
      return cause;
    }
    case PathState::Denied:
      return "permission denied (" + Blocker + ")";
    case PathState::NotDirectory:
      return "not a directory (" + Blocker + " is a file)";
  }
  return {};
}

std::string PathReport::Text() const {
  if (State == PathState::NotMapped) return Cause();
  const std::string cause = Cause();
  return cause.empty() ? Host : Host + ": " + cause;
}

}  // namespace dos
