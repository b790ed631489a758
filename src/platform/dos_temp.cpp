// SPDX-License-Identifier: MIT
// dos_temp.cpp: mkdtemp in a DOS directory. The name is made random and
// the directory created in one step, so no planted entry can stand in its
// place.
#include "platform/dos_temp.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_view.h"

namespace dos {

int MakeTempDir(std::string_view dir, std::string_view prefix, LString<255>& made) {
  std::string host;
  if (int err = ToHostPath(dir, host)) return err;
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  std::string templ = (host == "/" ? "/" : host + "/") + std::string(prefix) + "XXXXXX";
  if (!::mkdtemp(templ.data())) return view::FromErrno(errno, PathNotFound);
  ::chmod(templ.c_str(), 0700);
  if (!FromHostPath(templ, made)) {
    ::rmdir(templ.c_str());
    return PathNotFound;
  }
  return Ok;
}

int MakeSystemTempDir(std::string_view prefix, LString<255>& made) {
  std::string base = "/tmp";
  struct stat st;
  if (const char* env = std::getenv("TMPDIR"); env && *env == '/' && ::stat(env, &st) == 0 && S_ISDIR(st.st_mode))
    base = env;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string templ = (base == "/" ? "/" : base + "/") + std::string(prefix) + "XXXXXX";
  if (!::mkdtemp(templ.data())) return view::FromErrno(errno, PathNotFound);
  ::chmod(templ.c_str(), 0700);
  if (!MapHostPath(templ, made)) {
    ::rmdir(templ.c_str());
    return PathNotFound;
  }
  return Ok;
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

}  // namespace dos
