// SPDX-License-Identifier: MIT
// dos_dirs.cpp: current drive and directory, change and make directory.
//
// Each drive keeps its own current directory, as under DOS. The process's
// working directory always follows the current drive's, so a child program
// starts where the program stands.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {

char GetCurrentDrive() { return static_cast<char>('A' + view::Get().Current); }

int SetCurrentDrive(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter < 'A' || letter > 'Z') return InvalidDrive;
  view::View& v = view::Get();
  view::Drive& d = v.Drives[letter - 'A'];
  if (d.Root.empty()) return InvalidDrive;
  // A drive's directory removed meanwhile falls back to its root, as a DOS
  // drive whose directory went away would be found at its root again.
  if (::chdir(view::JoinHost(d.Root, d.Cwd).c_str()) != 0) {
    if (::chdir(d.Root.c_str()) != 0) return PathNotFound;  // drive stays as it was
    d.Cwd.clear();
  }
  v.Current = letter - 'A';
  return Ok;
}

int GetCurrentDir(LString<255>& dir) {
  const view::View& v = view::Get();
  return view::DosPathOn(v.Current, v.Drives[v.Current].Cwd, dir) ? Ok : PathNotFound;
}

int ChangeDir(std::string_view path) {
  view::Resolved r;
  if (int err = view::Resolve(path, r)) return err;
  if (!r.LastExists) return PathNotFound;
  std::string host = view::HostOf(r);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PathNotFound;
  if (::chdir(host.c_str()) != 0) return view::FromErrno(errno, PathNotFound);
  view::View& v = view::Get();
  v.Current = r.DriveIndex;
  v.Drives[r.DriveIndex].Cwd = std::move(r.Parts);
  return Ok;
}

int MakeDir(std::string_view path) {
  view::Resolved r;
  if (int err = view::Resolve(path, r)) return err;
  if (r.Parts.empty()) return AccessDenied;  // a drive's root exists already
  if (r.LastExists) return AccessDenied;     // DOS answers 5 for a name in use
  if (::mkdir(view::HostOf(r).c_str(), 0777) != 0) return view::FromErrno(errno, PathNotFound);
  view::ForgetAll();  // an exact-case name may now win over one remembered
  return Ok;
}

}  // namespace dos
