// SPDX-License-Identifier: MIT
// host_archivers.cpp: the four bridges' host command lines.
//
//   PkZip.Exe  zip -j -nw [-9] ARCHIVE -- FILES      (-j junks directories,
//              -nw takes no name as a wildcard, -- ends the switches)
//   Arj.Exe    arj a -e -y -i -2h -2d [-xPATH...] -- ARCHIVE FILES
//              (-xPATH leaves out the entry at that whole path from a
//              directory's "*"; -e stores no paths; -i
//              shows no progress indicator, percentages and backspaces
//              written twice for a small file and some 75 times for a
//              400 KB one, read by nobody; the "Adding" lines stay; -2h
//              stores each hard link as the file it is: without it a
//              second name of a file is stored empty, as "(HardLink)",
//              which no other reader can give back; -2d writes the
//              headers as ARJ for DOS does, with DOS times: a header of
//              this system holds a time in another form, which other
//              readers (7z) take as a DOS time, 2026 becoming 2033)
//   Lha.Exe    lha a ARCHIVE NAMES, started in the files' directory: this
//              lha stores names as they are given and reads every argument
//              after the archive as a file name
//   Rar.Exe    rar a -ep -y [-m5] -- ARCHIVE FILES   (-ep stores no paths)
// The host archiver is looked for on the host PATH, then in /usr/bin and
// /bin, so that a PATH cut down by cron or systemd still finds it.
// Files go as absolute host paths (which never begin with "-"), except for
// lha, which gets names in its working directory. A tree's files go as
// their paths below the tree's top, the working directory of the run, and
// the switch that drops paths (zip -j, arj -e, rar -ep) is left off: the
// archive stores "Doors/LORD/Lord.Dat".
#include "archivers/host_archivers.h"

#include "platform/host_program.h"
#include "platform/text.h"

namespace {

constexpr const dos::HostArchiverName* Names = dos::HostArchiverNames;

const HostArchiver Bridges[] = {
    {BridgeKind::PkZip, Names[0].DosName, Names[0].Program, Names[0].Package, false, false},
    {BridgeKind::Arj, Names[1].DosName, Names[1].Program, Names[1].Package, true, false},
    {BridgeKind::Lha, Names[2].DosName, Names[2].Program, Names[2].Package, true, true},
    {BridgeKind::Rar, Names[3].DosName, Names[3].Program, Names[3].Package, true, false},
};

}  // namespace

const HostArchiver* BridgeFor(std::string_view programName) {
  std::size_t slash = programName.find_last_of("/\\");
  if (slash != std::string_view::npos) programName.remove_prefix(slash + 1);
  for (const HostArchiver& a : Bridges) {
    std::string_view full = a.DosName;
    if (SameText(programName, full) || SameText(programName, full.substr(0, full.size() - 4)))
      return &a;
  }
  return nullptr;
}

bool TranslateSwitch(const HostArchiver& a, std::string_view s, std::vector<std::string>& args) {
  switch (a.Kind) {
    case BridgeKind::PkZip:
      // -ex: extra (highest) compression; -en normal, -ef fast, -es super fast.
      if (SameText(s, "-ex")) args.push_back("-9");
      else if (SameText(s, "-en")) args.push_back("-6");
      else if (SameText(s, "-ef")) args.push_back("-3");
      else if (SameText(s, "-es")) args.push_back("-1");
      else return false;
      return true;
    case BridgeKind::Arj:
      return SameText(s, "-e");  // stores no paths: always so here
    case BridgeKind::Lha:
      return false;
    case BridgeKind::Rar:
      if (s.size() == 3 && SameText(s.substr(0, 2), "-m") && s[2] >= '0' && s[2] <= '5') {
        args.push_back(std::string("-m") + s[2]);
        return true;
      }
      return false;
  }
  return false;
}

std::string HostProgramFile(const HostArchiver& a) {
  std::string file = dos::FindHostProgram(a.Program);
  return file.empty() ? std::string(a.Program) : file;
}

bool IsUnreadStatus(const HostArchiver& a, int status) {
  switch (a.Kind) {
    case BridgeKind::PkZip: return status == 18;  // "could not open for reading", the rest stored
    // "Can't find" (gone) ends with 1, "Can't open" (denied) with 2; the
    // other files are stored either way.
    case BridgeKind::Arj: return status == 1 || status == 2;
    case BridgeKind::Rar: return status == 6;     // "open error"
    case BridgeKind::Lha: break;                  // passes over such a file and ends with 0
  }
  return false;
}

std::vector<std::string> HostCommand(const HostArchiver& a, const std::vector<std::string>& switches,
                                     const std::string& archive, const std::vector<HostFile>& files) {
  std::vector<std::string> cmd{HostProgramFile(a)};
  // A tree's files are named by their paths below the working directory,
  // and the archiver keeps those paths: its switch that drops them is left off.
  const bool keepPath = !files.empty() && files.front().KeepPath;
  switch (a.Kind) {
    case BridgeKind::PkZip:
      if (!keepPath) cmd.push_back("-j");
      cmd.push_back("-nw");
      cmd.insert(cmd.end(), switches.begin(), switches.end());
      cmd.insert(cmd.end(), {archive, "--"});
      break;
    case BridgeKind::Arj:
      cmd.push_back("a");
      if (!keepPath) cmd.push_back("-e");
      cmd.insert(cmd.end(), {"-y", "-i", "-2h", "-2d"});
      cmd.insert(cmd.end(), switches.begin(), switches.end());
      // What a directory's "*" is to leave out, each by its whole path;
      // switches end at "--", so these come before it.
      for (const HostFile& f : files)
        for (const std::string& x : f.Excluded) cmd.push_back("-x" + x);
      cmd.insert(cmd.end(), {"--", archive});
      break;
    case BridgeKind::Lha:
      cmd.insert(cmd.end(), {"a", archive});
      for (const HostFile& f : files) cmd.push_back(f.Name);
      return cmd;
    case BridgeKind::Rar:
      cmd.push_back("a");
      if (!keepPath) cmd.push_back("-ep");
      cmd.push_back("-y");
      cmd.insert(cmd.end(), switches.begin(), switches.end());
      cmd.insert(cmd.end(), {"--", archive});
      break;
  }
  for (const HostFile& f : files) cmd.push_back(keepPath ? f.Name : f.Path());
  return cmd;
}
