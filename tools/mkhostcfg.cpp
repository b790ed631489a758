// SPDX-License-Identifier: MIT
// mkhostcfg.cpp: writes a host configuration "Config.Qm" for tests and
// sample installations.
//
// The host package's record is 7076 bytes; this program reads only seven
// directory fields of it, so a record with just those set (every other byte
// zero) is enough to run and test it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "config/host_config.h"

namespace {

struct Field {
  const char* Option;
  const char* Dir;   // the directory's name under --all-under
  LString<79> HostConfig::*Member;   // nullptr for FilePath, which is wider
};

// The field an option names, as a text of its own capacity.
void SetField(HostConfig& record, const Field& f, std::string_view value) {
  if (f.Member) (record.*f.Member).Assign(value);
  else record.FilePath.Assign(value);
}

constexpr Field Fields[] = {
    {"--data-path", "Data", &HostConfig::DataPath}, {"--text-path", "Text", &HostConfig::TextPath},
    {"--lang-path", "Lang", &HostConfig::LangPath}, {"--menu-path", "Menu", &HostConfig::MenuPath},
    {"--logs-path", "Logs", &HostConfig::LogsPath}, {"--msgs-path", "Msgs", &HostConfig::MsgsPath},
    {"--file-path", "File", nullptr},
};

void Usage(std::FILE* to) {
  std::fputs(
      "usage: mkhostcfg [options]\n"
      "Writes a host configuration record (7076 bytes) with its seven directories.\n"
      "  --out FILE         file to write (default Config.Qm)\n"
      "  --all-under DIR    every directory below DIR: DIR\\Data\\, DIR\\Text\\, DIR\\Lang\\,\n"
      "                     DIR\\Menu\\, DIR\\Logs\\, DIR\\Msgs\\, DIR\\File\\\n"
      "  --data-path DIR, --text-path DIR, --lang-path DIR, --menu-path DIR,\n"
      "  --logs-path DIR, --msgs-path DIR, --file-path DIR\n"
      "                     one directory, stored as given (the host ends each in \\;\n"
      "                     an empty text is allowed); later options win\n"
      "  --help             show this text\n"
      "Directories are DOS paths such as C:\\BBS\\DATA\\; texts are cut to 79 characters.\n",
      to);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "mkhostcfg: %s (see mkhostcfg --help)\n", what.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  static HostConfig record{};
  std::string out = "Config.Qm";
  for (int i = 1; i < argc; ++i) {
    std::string_view opt = argv[i];
    if (opt == "--help" || opt == "-h") {
      Usage(stdout);
      return 0;
    }
    if (i + 1 >= argc) Fail("unknown option or missing value: " + std::string(opt));
    std::string_view val = argv[++i];
    bool known = false;
    if (opt == "--out") {
      out = val;
      known = true;
    } else if (opt == "--all-under") {
      std::string base(val);
      if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
      for (const Field& f : Fields) SetField(record, f, base + f.Dir + '\\');
      known = true;
    }
    for (const Field& f : Fields)
      if (opt == f.Option) {
        SetField(record, f, val);
        known = true;
      }
    if (!known) Fail("unknown option: " + std::string(opt));
  }

  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(&record), sizeof record);
  file.close();
  if (!file) {
    std::fprintf(stderr, "mkhostcfg: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
