// SPDX-License-Identifier: MIT
// path_helpers.cpp: the file tests and directory routines every subsystem
// shares. None writes to the screen or keeps state; the path routines work
// on their argument cut to 79 characters, as the DOS program's string[79]
// parameters did.
#include "platform/path_helpers.h"

#include <cstdint>

#include "platform/dos_fs.h"
#include "platform/dos_scan.h"

namespace {

constexpr std::size_t PathLimit = 79;
constexpr std::size_t DirLimit = 67;

std::string_view Cut(std::string_view s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace

bool FileExists(std::string_view path) {
  path = Cut(path, PathLimit);
  if (path.empty()) return false;
  dos::SearchRec rec;
  return dos::FindFirst(path, dos::ReadOnly | dos::Hidden | dos::SysFile | dos::Archive, rec) == 0;
}

bool FileAt(std::string_view path) {
  dos::FileStamp stamp{};
  return !path.empty() && dos::StampOf(path, stamp) == 0;
}

bool DirAt(std::string_view path) {
  std::uint8_t attr = 0;
  return !path.empty() && dos::GetFileAttr(path, attr) == 0 && (attr & dos::Directory) != 0;
}

bool DirExists(std::string_view path) {
  // The appended "." names a directory's own entry; at 79 characters it
  // falls away again and the path itself is asked for.
  LString<PathLimit> name = MakeLString<PathLimit>(path);
  name.Append('.');
  std::uint8_t attr = 0;
  return dos::GetFileAttr(name.View(), attr) == 0 && (attr & dos::Directory) != 0;
}

LString<79> WithBackslash(std::string_view path) {
  LString<PathLimit> p = MakeLString<PathLimit>(path);
  if (!p.Empty() && p.Last() != '\\') p.Append('\\');
  return p;
}

LString<67> ProgramDirOf(std::string_view programPath) {
  std::size_t end = programPath.find_last_of("\\:");
  std::string_view part = end == std::string_view::npos ? std::string_view() : programPath.substr(0, end + 1);
  LString<DirLimit> dir = MakeLString<DirLimit>(part);
  // Cutting inside a name would name another directory, or none.
  if (part.size() > DirLimit) {
    std::size_t cut = dir.View().find_last_of('\\');
    dir.Truncate(cut == std::string_view::npos ? 0 : cut + 1);
  }
  return dir;
}

LString<67> ProgramDir() {
  LString<255> full;
  if (dos::ProgramPath(full) == 0) return ProgramDirOf(full.View());
  // No program path: the current drive and directory stand in for it.
  dos::GetCurrentDir(full);
  if (full.Last() != '\\') full.Append('\\');
  return ProgramDirOf(full.View());
}

int ChangeToDir(std::string_view dir) {
  while (dir.size() > 3 && dir.back() == '\\') dir.remove_suffix(1);
  if (dir.size() >= 2 && dir[1] == ':') {
    if (int err = dos::SetCurrentDrive(dir[0])) return err;
    if (dir.size() == 2) return 0;
  }
  return dos::ChangeDir(dir);
}

std::string HostPathText(std::string_view dosPath) {
  std::string host;
  if (dos::ToHostPath(dosPath.empty() ? "." : dosPath, host) != 0) host.assign(dosPath);
  return host;
}

LString<255> InCurrentDir(std::string_view path) {
  LString<255> full{};
  if (IsAbsolute(path) || (path.size() >= 2 && path[1] == ':')) return full.Assign(path);
  if (dos::GetCurrentDir(full) != 0) return full.Assign(path);
  if (full.Last() != '\\') full.Append('\\');
  full.Append(path);
  return full;
}
