// program_search.cpp: the search for a child program, the path as given
// and then along PATH.
#include "backup/program_search.h"

#include <cstdint>
#include <cstdlib>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace {

// A candidate of the search: its attributes can be read and it is neither
// a directory nor a volume label.
bool IsProgramFile(std::string_view path) {
  std::uint8_t attr = 0;
  return dos::GetFileAttr(path, attr) == dos::Ok && !(attr & (dos::Directory | dos::VolumeId));
}

}  // namespace

// PATH is split at ";" when it holds one (a DOS list), else at ":" (a
// Linux list). An entry ending in ":" or a separator gets no extra
// backslash. The whole value is read: a Linux PATH is often longer than a
// DOS text holds. A candidate too long for a path text is passed over.
LString<255> SearchProgram(std::string_view path) {
  LString<255> found{};
  if (IsProgramFile(path)) return found.Assign(path);
  const char* value = std::getenv("PATH");
  std::string_view list = value ? value : "";
  if (list.empty()) return found;
  const char sep = list.find(';') != std::string_view::npos ? ';' : ':';
  while (true) {
    std::size_t cut = list.find(sep);
    std::string_view entry = list.substr(0, cut);
    char last = entry.empty() ? '\0' : entry.back();
    bool joined = last == ':' || last == '\\' || last == '/';
    std::size_t length = entry.size() + (joined ? 0 : 1) + path.size();
    if (length <= LString<255>::Capacity) {
      LString<255> candidate{};
      candidate.Assign(entry);
      if (!joined) candidate.Append('\\');
      candidate.Append(path);
      if (IsProgramFile(candidate.View())) return candidate;
    }
    if (cut == std::string_view::npos) return found;
    list.remove_prefix(cut + 1);
  }
}
