// SPDX-License-Identifier: MIT
// file_patterns.cpp: DOS wildcards over the DOS view, for the bridges.
//
// The DOS archivers expanded their file patterns themselves, by the
// DOS rules; the host archivers would expand them by theirs (or not at
// all), so the bridges expand them here and hand over plain file names.
#include "archivers/file_patterns.h"

#include <unordered_set>

#include "archivers/arj_form.h"

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host_files.h"

int AddMatchingFiles(std::string_view pattern, const std::string& skip, std::vector<HostFile>& files) {
  std::string dir;
  std::vector<std::string> names;
  int err = dos::FindFileNames(pattern, dir, names);  // plain files only
  if (err == dos::FileNotFound) return dos::Ok;
  if (err != dos::Ok) return err;
  // The paths already taken, looked up by hash: an area of many thousand
  // files must not cost a comparison with every earlier one.
  std::unordered_set<std::string> seen;
  seen.reserve(files.size() + names.size());
  for (const HostFile& g : files) seen.insert(g.Path());
  for (std::string& name : names) {
    HostFile f{dir, std::move(name)};
    std::string path = f.Path();
    if (path == skip) continue;
    if (seen.insert(std::move(path)).second) files.push_back(std::move(f));
  }
  return dos::Ok;
}

namespace {

// The host directory a file lies in, and the part of its name that is
// its path below Dir ("" or ending in "/"): a tree's file lies in a
// subdirectory of its tree's top.
std::string LocalDir(const HostFile& f) {
  const std::size_t slash = f.KeepPath ? f.Name.rfind('/') : std::string::npos;
  if (slash == std::string::npos) return f.Dir;
  return (f.Dir == "/" ? std::string() : f.Dir) + "/" + f.Name.substr(0, slash);
}
std::string PathPart(const HostFile& f) {
  const std::size_t slash = f.KeepPath ? f.Name.rfind('/') : std::string::npos;
  return slash == std::string::npos ? std::string() : f.Name.substr(0, slash + 1);
}

}  // namespace

void WholeDirectoriesAsPattern(std::vector<HostFile>& files, const std::string& archive) {
  const std::size_t archiveSlash = archive.rfind('/');
  const std::string archiveDir = archiveSlash == std::string::npos ? std::string()
                                 : archiveSlash == 0                ? std::string("/")
                                                                    : archive.substr(0, archiveSlash);
  const std::string archiveName = archive.substr(archiveSlash + 1);
  std::vector<HostFile> out;
  for (std::size_t i = 0; i < files.size();) {
    std::size_t end = i;
    std::unordered_set<std::string> names;
    const std::string dir = LocalDir(files[i]), path = PathPart(files[i]);
    while (end < files.size() && files[end].Dir == files[i].Dir && files[end].KeepPath == files[i].KeepPath &&
           PathPart(files[end]) == path) {
      names.insert(files[end].Name.substr(path.size()));
      ++end;
    }
    ArjForm form;
    std::vector<dos::HostEntry> entries;
    // A tree's files are named relative to its top: only the whole path of
    // a plain file's directory is known to exclude exactly.
    if (end - i > 1 && dos::ListHostDir(dir, entries) == dos::Ok)
      form = ChooseArjForm(dir, entries, names, archiveDir == dir ? archiveName : std::string(),
                           !files[i].KeepPath);
    if (form.Pattern) {
      // A tree's directory as the pattern of its path below the top: arj
      // stores the path, and "*" without its recursion switch goes no deeper.
      HostFile pattern{files[i].Dir, path + "*", files[i].KeepPath};
      for (const std::string& x : form.Excluded) pattern.Excluded.push_back(dir == "/" ? "/" + x : dir + "/" + x);
      out.push_back(std::move(pattern));
    } else {
      for (std::size_t k = i; k < end; ++k) out.push_back(std::move(files[k]));
    }
    i = end;
  }
  files = std::move(out);
}

namespace {

// Why path cannot be a tree list's path, or null when it can.
const char* ListedPathProblem(std::string_view path) {
  if (path.empty()) return "an empty line";
  if (path.front() == '/') return "an absolute path";
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "a control character";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return "an empty, \".\" or \"..\" component";
    start = end + 1;
  }
  return nullptr;
}

}  // namespace

int AddListedFiles(std::string_view pattern, std::string_view text, std::vector<HostFile>& files,
                   std::string& problem) {
  const std::size_t cut = pattern.find_last_of("\\/:");
  std::string_view dir = cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut + 1);
  if (dir.empty()) dir = ".";
  std::string hostDir;
  if (int err = dos::ToHostPath(dir, hostDir)) return err;
  while (hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();
  std::size_t pos = 0, line = 1;
  for (; pos < text.size(); ++line) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view path = text.substr(pos, end - pos);
    if (const char* why = ListedPathProblem(path)) {
      problem = "line " + std::to_string(line) + ": " + why;
      return dos::InvalidData;
    }
    files.push_back(HostFile{hostDir, std::string(path), true});
    pos = end + 1;
  }
  return dos::Ok;
}
