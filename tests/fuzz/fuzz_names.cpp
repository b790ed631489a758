// SPDX-License-Identifier: MIT
// fuzz_names.cpp: any text as a directory, as QUILLMAR, and as a -B name.
//
// Properties: WithBackslash keeps the text (cut to 79) and closes it with
// one backslash where there is room; a new configuration made from any
// QUILLMAR has a usable Host Path, an Archiver Path derived from it, and
// zeros past every text's length (the bytes a saved file would carry); a
// name BaseNameProblem accepts holds nothing that names another file or
// path and collides with no area archive, and becomes the base name as
// given.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "config/backup_area.h"
#include "backup/run_screen.h"
#include "config/archiver_table.h"
#include "config/backup_config.h"
#include "config/backup_names.h"
#include "console/text_helpers.h"
#include "fuzz_support.h"
#include "platform/path_helpers.h"
#include "runtime/globals.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

template <std::size_t N>
bool ZeroPastLength(const LString<N>& t) {
  for (std::size_t i = t.Length(); i < N; ++i)
    if (t.Chars[i] != 0) return false;
  return t.Len <= N;
}

void CheckWithBackslash(std::string_view text) {
  const std::string cut(text.substr(0, 79));
  LString<79> got = WithBackslash(text);
  std::string want = cut;
  if (!want.empty() && want.back() != '\\') want += '\\';
  want = want.substr(0, 79);
  if (got.View() != want) fuzz::Fail("WithBackslash");
}

void CheckDefaultConfig(std::string_view text) {
  const std::string env(text.substr(0, text.find('\0')));
  setenv("QUILLMAR", env.c_str(), 1);
  std::memset(&Config, 0xA5, sizeof Config);
  DefaultConfig();
  const std::string_view home = Config.HostPath.View();
  if (home != "C:\\Quillmar\\" && home != WithBackslash(env).View()) fuzz::Fail("Host Path");
  if (home.size() < 3) fuzz::Fail("a Host Path under 3 characters");
  std::string archiverPath = std::string(home) + "Archive\\";
  if (Config.ArchiverPath.View() != archiverPath.substr(0, 80)) fuzz::Fail("Archiver Path");
  if (Config.ConfigRevision != 14 || Config.ArchiverIndex != 1 || Config.DaysToKeep != 0 ||
      Config.BackupPath.View() != "C:\\QMBackup\\")
    fuzz::Fail("the defaults");
  bool zeros = ZeroPastLength(Config.HostPath) && ZeroPastLength(Config.BackupPath) &&
               ZeroPastLength(Config.ArchiverPath) && ZeroPastLength(Config.ExtraPath1) &&
               ZeroPastLength(Config.ExtraPath2);
  for (const auto& mask : Config.AreaMask) zeros = zeros && ZeroPastLength(mask);
  if (!zeros) fuzz::Fail("a new record carries bytes past a text's length");
}

void CheckBaseName(std::string_view text) {
  // -B keeps at most 8 characters, as OverrideName does.
  const std::string_view name = text.substr(0, 8);
  if (BaseNameProblem(name) != nullptr) return;
  if (name.empty() || name.find_first_of(" \\/:.*?") != std::string_view::npos)
    fuzz::Fail("a name that names another path was accepted");
  for (const AreaInfo& a : Areas)
    if (SameLetters(std::string(name) + ".", a.Stem)) fuzz::Fail("an area archive's name was accepted");
  // "Extra?." packs the extra archives; "?" also matches nothing.
  if (name.size() >= 5 && name.size() <= 6 && SameLetters(name.substr(0, 5), "Extra"))
    fuzz::Fail("a name the extra archives' pattern matches was accepted");
  OverrideName.Assign(name);
  PrepareRunScreen();
  if (BaseName.View() != name) fuzz::Fail("the -B name is not the base name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  InitArchiverTable(Archivers);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckWithBackslash(text);
  CheckDefaultConfig(text);
  CheckBaseName(text);
  IsNumber(text);
  if (UpcaseStr(text).Length() != std::min<std::size_t>(size, 255)) fuzz::Fail("UpcaseStr");
  return 0;
}
