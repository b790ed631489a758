// SPDX-License-Identifier: MIT
// bridge_main.cpp: PkZip.Exe, Arj.Exe, Lha.Exe and Rar.Exe on this system.
//
// One program under four names; the name it was started by says which DOS
// archiver it stands in for. It reads that archiver's command line (the
// command and switches of its table row, the archive, file patterns
// with DOS paths and wildcards), resolves every name through the DOS view,
// and runs the host archiver directly (never through a shell) so that the
// archive holds the matching files without their directories. The host
// archiver's output passes through; its exit status is the bridge's.
//
// Exit codes: the host archiver's status; 1 when no file pattern
// matched anything (nothing to pack: the run must not look successful); 2
// for a command line the bridge cannot read; 126 when the host archiver
// cannot be started; 127 when it is not installed. A pattern that
// matches nothing while others do is a warning, as the DOS archivers gave
// one, and the rest is packed: one failed area archive must not keep the
// others out of the combined archive. Likewise a file the host archiver
// could not open (it vanished, or may not be read): its status says so,
// and the files of the further runs are still packed.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "archivers/file_patterns.h"
#include "archivers/host_archivers.h"
#include "platform/child_process.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host_files.h"
#include "platform/process_exit.h"

namespace {

constexpr std::string_view TreeListSwitch = "-r=";

const char* ErrorText(int err) {
  switch (err) {
    case dos::FileNotFound: return "file not found";
    case dos::PathNotFound: return "path not found";
    case dos::AccessDenied: return "access denied";
    case dos::InvalidFormat: return "not a program this system can run";
    case dos::InvalidDrive: return "invalid drive";
    default: return "cannot be used";
  }
}

int Usage(const char* name, const char* what) {
  std::fprintf(stderr, "%s: %s\n", name, what);
  std::fprintf(stderr, "usage: %s ARCHIVE FILESPEC...\n", name);
  return 2;
}

// The backup that lha leaves beside an archive it updated (Main.Lzh ->
// Main.bak); the DOS archivers left none.
std::string LhaBackupOf(const std::string& archive) {
  std::size_t slash = archive.rfind('/');
  std::size_t dot = archive.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return archive + ".bak";
  return archive.substr(0, dot) + ".bak";
}

// Files of one host run: for lha, and for a tree's files (run in the
// tree's top, so that the archive stores their paths below it), all from
// one directory. A run takes as
// many as the system's argument space holds, so that an area of many
// thousand files is one run: each further run of an updating archiver
// copies the whole archive again.
std::vector<std::vector<HostFile>> Batches(const HostArchiver& a, const std::vector<HostFile>& files) {
  std::vector<std::vector<HostFile>> batches;
  const std::size_t batchBytes = dos::ArgumentSpace();
  std::size_t bytes = 0;
  for (const HostFile& f : files) {
    const bool inDir = a.RunsInFileDir || f.KeepPath;
    std::size_t size = (inDir ? f.Name.size() : f.Path().size()) + 1 + sizeof(char*);
    for (const std::string& x : f.Excluded) size += x.size() + 3 + sizeof(char*);  // "-x" and the path
    bool fresh = batches.empty() || bytes + size > batchBytes || batches.back().front().KeepPath != f.KeepPath ||
                 (inDir && batches.back().front().Dir != f.Dir);
    if (fresh) {
      batches.emplace_back();
      bytes = 0;
    }
    batches.back().push_back(f);
    bytes += size;
  }
  return batches;
}

// One run of the host archiver; its status, or 126/127 after a message.
// The last run, when nothing is left to do after it, replaces the bridge:
// one process less to start and to wait for (about 1.5 ms a call), and the
// archiver's status and signals reach the caller as they are.
int RunHost(const HostArchiver& a, const std::vector<std::string>& cmd, const char* workDir, bool last) {
  std::vector<const char*> argv;
  for (const std::string& s : cmd) argv.push_back(s.c_str());
  argv.push_back(nullptr);
  dos::ChildResult r;
  if (last) {
    r.Error = dos::ReplaceProcess(argv.data(), workDir);
  } else {
    dos::ChildOptions options;
    options.WorkDir = workDir;
    r = dos::RunChild(argv.data(), options);
  }
  if (r.Error == dos::FileNotFound) {
    if (a.Package)
      std::fprintf(stderr, "%s: the archiver \"%s\" is not installed; install the Debian package %s\n",
                   a.DosName, a.Program, a.Package);
    else
      std::fprintf(stderr, "%s: the archiver \"%s\" is not installed; it is not packaged for this "
                   "system: install it from its maker and put it on PATH\n", a.DosName, a.Program);
    return 127;
  }
  if (r.Error != dos::Ok) {
    std::fprintf(stderr, "%s: cannot start \"%s\": %s\n", a.DosName, a.Program, ErrorText(r.Error));
    return 126;
  }
  if (r.Signal != 0) std::fprintf(stderr, "%s: \"%s\" was killed by signal %d\n", a.DosName, a.Program, r.Signal);
  return r.ExitStatus;
}

}  // namespace

int main(int argc, char** argv) {
  // A stop (Ctrl-C in the program, SIGTERM, SIGHUP) reaches the host
  // archiver too, which then removes its own temporary file. The bridge
  // waits for that and only then ends, so that nobody kills the archiver
  // in the middle of its clean-up.
  dos::InstallBreakHandlers();
  const HostArchiver* a = BridgeFor(argc > 0 ? argv[0] : "");
  if (!a) {
    std::fprintf(stderr, "qmb_bridge: start me as PkZip.Exe, Arj.Exe, Lha.Exe or Rar.Exe\n");
    return 2;
  }
  int i = 1;
  if (a->HasCommand) {
    if (i >= argc || (std::string_view(argv[i]) != "a" && std::string_view(argv[i]) != "A"))
      return Usage(a->DosName, "the only command here is \"a\" (add files)");
    ++i;
  }
  std::vector<std::string> switches;
  // The row's switches come first. A word beginning with "-" that is no
  // switch of the row names the archive when it has a dot or a path in it
  // (the program always gives its archives an extension), so a backup
  // directory such as "-old\" cannot turn into a switch.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (TranslateSwitch(*a, argv[i], switches)) continue;
    if (std::string_view(argv[i]).find_first_of(".\\/:") != std::string_view::npos) break;
    std::fprintf(stderr, "%s: unknown switch \"%s\"\n", a->DosName, argv[i]);
    return 2;
  }
  if (i >= argc) return Usage(a->DosName, "no archive named");

  dos::PathCacheScope cache;  // the directories on the way, looked up once
  std::string archive;
  if (int err = dos::ToHostPath(argv[i], archive)) {
    std::fprintf(stderr, "%s: cannot reach the archive %s: %s\n", a->DosName, argv[i], ErrorText(err));
    return 1;
  }
  ++i;
  if (i >= argc) return Usage(a->DosName, "no file pattern given");

  // "-r=<list>" after a file pattern packs that pattern's directory as a
  // tree: the files the list (a DOS path) names, one path below the
  // directory a line, stored with those paths. The program's scan made the
  // list, so that the archive holds exactly the files it checks for.
  // "-x<pattern>" among the file patterns leaves out the files whose names
  // match it, as the DOS archivers' exclusion switch did; "-x=<name>" the
  // file of exactly that host name (no DOS name begins with "=") among
  // those a wildcard pattern found: a pattern without a wildcard names its
  // file itself, and it is taken.
  std::vector<std::string_view> excluded, excludedNames;
  for (int j = i; j < argc; ++j) {
    const std::string_view arg(argv[j]);
    if (arg.substr(0, 3) == "-x=") excludedNames.push_back(arg.substr(3));
    else if (arg.substr(0, 2) == "-x") excluded.push_back(arg.substr(2));
  }
  std::vector<HostFile> files;
  std::vector<bool> named;  // found by a pattern without a wildcard
  for (; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, 2) == "-x") continue;
    std::size_t before = files.size();
    int err = dos::Ok;
    if (i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 3) == TreeListSwitch) {
      // The pattern's directory as a tree: the files its list names.
      const char* list = argv[++i] + 3;
      std::string listHost, text, problem;
      err = dos::ToHostPath(list, listHost);
      if (err == dos::Ok) err = dos::ReadHostFile(listHost, text);
      if (err != dos::Ok) {
        std::fprintf(stderr, "%s: cannot read the list %s: %s\n", a->DosName, list, ErrorText(err));
        return 2;
      }
      if (AddListedFiles(argv[i - 1], text, files, problem) == dos::InvalidData) {
        std::fprintf(stderr, "%s: the list %s is not one of a tree: %s\n", a->DosName, list, problem.c_str());
        return 2;
      }
    } else if (std::string_view(argv[i]).substr(0, 3) == TreeListSwitch) {
      return Usage(a->DosName, "a list (-r=) follows the file pattern of its tree");
    } else {
      err = AddMatchingFiles(argv[i], archive, files);
    }
    if (err != dos::Ok) {
      std::fprintf(stderr, "%s: warning: cannot search %s: %s\n", a->DosName, argv[i], ErrorText(err));
    } else if (files.size() == before) {
      std::fprintf(stderr, "%s: warning: no file matches %s\n", a->DosName, argv[i]);
    }
    named.resize(files.size(), std::string_view(argv[i]).find_first_of("*?") == std::string_view::npos);
  }
  std::size_t at = 0;
  std::erase_if(files, [&](const HostFile& f) {
    const bool byName = named[at++];
    if (f.KeepPath) return false;  // a tree's list is exactly what is packed
    for (std::string_view x : excludedNames)
      if (!byName && f.Name == x) return true;
    for (std::string_view x : excluded)
      if (dos::WildcardMatch(x, f.Name)) return true;
    return false;
  });
  if (files.empty()) {
    std::fprintf(stderr, "%s: nothing to pack\n", a->DosName);
    return 1;
  }

  if (a->Kind == BridgeKind::Arj) WholeDirectoriesAsPattern(files, archive);

  const std::string backup = LhaBackupOf(archive);
  const std::vector<std::vector<HostFile>> batches = Batches(*a, files);
  int unread = 0;  // the first status of a run that may have left files unread
  for (const std::vector<HostFile>& batch : batches) {
    bool hadBackup = a->Kind == BridgeKind::Lha && dos::HostPathExists(backup);
    // lha's backup copy is removed after its run: lha never replaces us,
    // nor does a last run whose status could hide an earlier warning.
    bool last = &batch == &batches.back() && a->Kind != BridgeKind::Lha && unread == 0;
    const bool inDir = a->RunsInFileDir || batch.front().KeepPath;
    int status = RunHost(*a, HostCommand(*a, switches, archive, batch), inDir ? batch.front().Dir.c_str() : nullptr,
                         last);
    // After a failed run the copy may be all that is left of the old archive.
    if (a->Kind == BridgeKind::Lha && !hadBackup && status == 0) dos::RemoveHostFile(backup);
    if (status != 0 && IsUnreadStatus(*a, status)) {
      if (unread == 0) unread = status;
    }
    else if (status != 0) return status;
  }
  return unread;
}
