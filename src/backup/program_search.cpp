// SPDX-License-Identifier: MIT
// program_search.cpp: the search for a child program, the path as given,
// then along PATH, then the bridges that came with this program.
//
// A Linux PATH is never read through the drive map: its entries are host
// directories, and a mapped C: would otherwise send /usr/local/bin to
// C:'s host directory. The last resort makes a first run work when the
// configured Archiver Path does not hold the program (the default names
// an Archive directory that a new installation lacks).
#include "backup/program_search.h"

#include <cstdint>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"
#include "platform/lstring.h"
#include "platform/program_locations.h"

namespace {

// A candidate of the DOS search: its attributes can be read and it is
// neither a directory nor a volume label.
bool IsProgramFile(std::string_view path) {
  std::uint8_t attr = 0;
  return dos::GetFileAttr(path, attr) == dos::Ok && !(attr & (dos::Directory | dos::VolumeId));
}

// A DOS candidate as a host path; empty when it is no program file.
std::string HostProgram(std::string_view dosPath) {
  std::string host;
  if (!IsProgramFile(dosPath) || dos::ToHostPath(dosPath, host) != dos::Ok) return {};
  return host;
}

// The file name of a DOS path: what follows its last "\", "/" or ":".
std::string_view FileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// An entry ending in ":" or a separator gets no extra backslash. A
// candidate too long for a path text is passed over.
std::string SearchDosList(std::string_view list, std::string_view path) {
  while (true) {
    const std::size_t cut = list.find(';');
    const std::string_view entry = list.substr(0, cut);
    const char last = entry.empty() ? '\0' : entry.back();
    const bool joined = last == ':' || last == '\\' || last == '/';
    if (entry.size() + (joined ? 0 : 1) + path.size() <= LString<255>::Capacity) {
      LString<255> candidate{};
      candidate.Assign(entry);
      if (!joined) candidate.Append('\\');
      candidate.Append(path);
      std::string host = HostProgram(candidate.View());
      if (!host.empty()) return host;
    }
    if (cut == std::string_view::npos) return {};
    list.remove_prefix(cut + 1);
  }
}

std::string SearchHostList(std::string_view list, std::string_view name) {
  while (true) {
    const std::size_t cut = list.find(':');
    std::string host = dos::HostProgramIn(list.substr(0, cut), name);
    if (!host.empty()) return host;
    if (cut == std::string_view::npos) return {};
    list.remove_prefix(cut + 1);
  }
}

}  // namespace

// The whole value of PATH is read: a Linux PATH is often longer than a DOS
// text holds.
ProgramSearch SearchProgram(std::string_view path) {
  ProgramSearch s;
  s.HostPath = HostProgram(path);
  if (s.Found()) return s;

  const std::string_view name = FileNameOf(path);
  const char* value = std::getenv("PATH");
  const std::string_view list = value ? value : "";
  if (!list.empty()) {
    s.HostPath = list.find(';') != std::string_view::npos ? SearchDosList(list, path) : SearchHostList(list, name);
    if (s.Found()) return s;
  }
  const std::vector<std::string> bundled = dos::BundledBridgeDirs();
  for (const std::string& dir : bundled) {
    s.HostPath = dos::HostProgramIn(dir, name);
    if (s.Found()) return s;
  }

  s.Looked = std::string(name) + ", looked for as " + cp437::NameToUtf8(path) + " (" + dos::ExplainDosPath(path).Text() +
             "), on PATH (" + (list.empty() ? std::string("unset") : std::string(list)) + ")";
  for (std::size_t i = 0; i < bundled.size(); ++i)
    s.Looked += (i == 0 ? " and in " : ", ") + bundled[i];
  return s;
}
