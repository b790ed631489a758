// SPDX-License-Identifier: MIT
// mkqmcfg.cpp: writes a "QmBackup.Cfg" for tests and sample installations.
//
// Starts from the defaults a new configuration gets (DefaultConfig, which
// reads QUILLMAR) and sets the fields given as options. --raw-index and
// --revision write any byte, so that damaged or foreign records can be made
// on purpose. The record is written byte for byte, 522 bytes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "config/backup_config.h"

namespace {

// The position is the area's index: AreaOf returns it, and main uses it directly in
// Config.AreaEnabled and Config.AreaMask. Reordering the names would make --area and --mask set a
// different area.
constexpr const char* AreaNames[8] = {"Main", "Data", "File", "Lang", "Logs", "Menu", "Text", "Msgs"};
// Position plus one is the row that --archiver stores, so ZIP gives 1 and RAR gives 4.
constexpr const char* ArchiverNames[4] = {"ZIP", "ARJ", "LHA", "RAR"};

void Usage(std::FILE* to) {
  std::fputs(
      "usage: mkqmcfg [options]\n"
      "Writes a configuration record (522 bytes), starting from the defaults.\n"
      "  --out FILE             file to write (default QmBackup.Cfg)\n"
      "  --host-path DIR        host's home directory (DOS form, e.g. C:\\Quillmar\\)\n"
      "  --backup-path DIR      directory that receives the backups\n"
      "  --archiver-path DIR    directory of the archiver programs\n"
      "  --archiver N           archiver row 1..4 (or ZIP, ARJ, LHA, RAR)\n"
      "  --dated 0|1            dated backup names QMB-MMDD\n"
      "  --days N               purge age in days, 0..255 (0: no purge)\n"
      "  --fades 0|1            screen fades\n"
      "  --area N=0|1           enable area N (1..8 or Main Data File Lang Logs Menu Text Msgs)\n"
      "  --mask N=TEXT          file mask of area N (up to 12 characters)\n"
      "  --extra1 DIR, --extra2 DIR   further directories (may be empty)\n"
      "  --raw-index N          store any byte 0..255 as the archiver row\n"
      "  --revision N           store any byte 0..255 as the revision mark\n"
      "  --help                 show this text\n"
      "Texts longer than a field are cut to it, as the program cuts them.\n",
      to);
}

// Exits with status 2, while a failed write ends in 1. As it never returns, the checks below can
// call it and carry on without an else.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "mkqmcfg: %s (see mkqmcfg --help)\n", what.c_str());
  std::exit(2);
}

// Takes decimal digits only, with no sign or blank. The limit of three characters keeps v at 999
// or less, so it cannot overflow; it also refuses "0255", while "007" passes as 7. Callers pass a
// max of at most 255, so their casts to one byte lose nothing.
unsigned Number(std::string_view option, std::string_view text, unsigned max) {
  if (text.empty() || text.size() > 3) Fail(std::string(option) + ": not a number 0.." + std::to_string(max));
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') Fail(std::string(option) + ": not a number 0.." + std::to_string(max));
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > max) Fail(std::string(option) + ": " + std::string(text) + " is above " + std::to_string(max));
  return v;
}

// Setting bit 0x20 folds ASCII case: 'M' (0x4D) and 'm' (0x6D) both become 0x6D. The names
// compared against hold letters only, so each letter matches just its two cases.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  return true;
}

// Area given as 1..8 or by its name; returns 0..7.
int AreaOf(std::string_view option, std::string_view text) {
  // Names are tried first because Number ends the program on text that isn't digits.
  for (int n = 0; n < 8; ++n)
    if (SameLetters(text, AreaNames[n])) return n;
  unsigned n = Number(option, text, 8);
  // Number lets 0 through, and the subtraction below would turn it into index -1.
  if (n == 0) Fail(std::string(option) + ": areas are 1..8");
  return static_cast<int>(n) - 1;
}

// "N=VALUE" split at the first "=".
void SplitAssignment(std::string_view option, std::string_view arg, std::string_view& key,
                     std::string_view& value) {
  // Later "=" signs stay in the value: "2=A=B" gives key "2" and value "A=B". Both results are
  // views into arg, so they last only as long as its text.
  std::size_t eq = arg.find('=');
  if (eq == std::string_view::npos) Fail(std::string(option) + ": expected N=VALUE, got " + std::string(arg));
  key = arg.substr(0, eq);
  value = arg.substr(eq + 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before the options are read, since each of them overwrites a field of the shared
  // Config.
  DefaultConfig();
  std::string out = "QmBackup.Cfg";
  for (int i = 1; i < argc; ++i) {
    std::string_view opt = argv[i];
    // Tested before the check for a value, as help takes none.
    if (opt == "--help" || opt == "-h") {
      Usage(stdout);
      return 0;
    }
    if (i + 1 >= argc) Fail("unknown option or missing value: " + std::string(opt));
    // Whatever follows an option is its value, even if it looks like an option: "--out --help"
    // names a file.
    std::string_view val = argv[++i];
    std::string_view key;
    std::string_view text;
    if (opt == "--out") out = val;
    else if (opt == "--host-path") Config.HostPath.Assign(val);
    else if (opt == "--backup-path") Config.BackupPath.Assign(val);
    else if (opt == "--archiver-path") Config.ArchiverPath.Assign(val);
    else if (opt == "--extra1") Config.ExtraPath1.Assign(val);
    else if (opt == "--extra2") Config.ExtraPath2.Assign(val);
    else if (opt == "--dated") Config.DatedBackups = static_cast<std::uint8_t>(Number(opt, val, 1));
    else if (opt == "--fades") Config.ScreenFades = static_cast<std::uint8_t>(Number(opt, val, 1));
    else if (opt == "--days") Config.DaysToKeep = static_cast<std::uint8_t>(Number(opt, val, 255));
    else if (opt == "--raw-index") Config.ArchiverIndex = static_cast<std::uint8_t>(Number(opt, val, 255));
    else if (opt == "--revision") Config.ConfigRevision = static_cast<std::uint8_t>(Number(opt, val, 255));
    else if (opt == "--archiver") {
      // Row 0 means that no name matched, and the text is then read as a number.
      unsigned row = 0;
      for (unsigned n = 0; n < 4; ++n)
        if (SameLetters(val, ArchiverNames[n])) row = n + 1;
      if (row == 0) row = Number(opt, val, 4);
      if (row == 0) Fail("--archiver: rows are 1..4 (use --raw-index for any byte)");
      Config.ArchiverIndex = static_cast<std::uint8_t>(row);
    } else if (opt == "--area") {
      SplitAssignment(opt, val, key, text);
      Config.AreaEnabled[AreaOf(opt, key)] = static_cast<std::uint8_t>(Number(opt, text, 1));
    } else if (opt == "--mask") {
      SplitAssignment(opt, val, key, text);
      Config.AreaMask[AreaOf(opt, key)].Assign(text);
    } else {
      Fail("unknown option: " + std::string(opt));
    }
  }

  // Opened only after every option has been accepted, so a bad one leaves an existing file
  // untouched.
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  // The object's memory is the file format, so the layout of Config decides every offset.
  file.write(reinterpret_cast<const char*>(&Config), sizeof Config);
  // Closing flushes the buffer, so a write error that shows up only then is still caught by the
  // test below.
  file.close();
  if (!file) {
    std::fprintf(stderr, "mkqmcfg: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  return 0;
}
