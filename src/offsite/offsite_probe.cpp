// SPDX-License-Identifier: MIT
// offsite_probe.cpp: the off-site place listed and written once, for --check.
#include "offsite/offsite_probe.h"

#include "config/backup_names.h"
#include "offsite/offsite_target.h"
#include "offsite/rclone_run.h"
#include "offsite/remote_listing.h"
#include "platform/dos_error.h"
#include "platform/text.h"

namespace {

// rclone's exit status for a directory that is not there.
constexpr int RcloneDirNotFound = 3;

bool IsOurArchive(std::string_view name) {
  const std::size_t dot = name.find('.');
  return IsDatedArchive(name) ||
         (dot != std::string_view::npos && SameText(name.substr(0, dot), UsualBaseName) &&
          name.find('.', dot + 1) == std::string_view::npos);
}

}  // namespace

OffsiteProbe ProbeOffsite(ChildRunner& runner, const std::string& remote) {
  OffsiteProbe probe;
  const RcloneRun list = RunRclone(runner, {"lsjson", "--files-only", remote});
  if (list.Run.Error == dos::FileNotFound) {
    probe.Installed = false;
    return probe;
  }
  std::vector<RemoteEntry> entries;
  if (list.Ok() && ParseListing(list.Out, entries)) {
    probe.Reachable = probe.Exists = true;
    for (const RemoteEntry& e : entries) {
      if (e.IsDir || !IsOurArchive(e.Name)) continue;
      ++probe.Archives;
      if (probe.Newest.empty() || e.ModTime > probe.NewestTime) {
        probe.Newest = e.Name;
        probe.NewestTime = e.ModTime;
      }
    }
  } else if (list.Run.Error == 0 && list.Run.ExitStatus == RcloneDirNotFound) {
    probe.Reachable = true;  // the first copy makes it
  } else {
    probe.LastLines = list.LastLines();
    return probe;
  }
  const std::string file = RemoteFile(remote, ProbeFileName);
  const RcloneRun touched = RunRclone(runner, {"touch", file});
  if (!touched.Ok()) {
    probe.LastLines = touched.LastLines();
    // A write that failed may still have made the directory.
    if (!probe.Exists) RunRclone(runner, {"rmdir", remote});
    return probe;
  }
  probe.Writable = true;
  const RcloneRun removed = RunRclone(runner, {"deletefile", file});
  if (!removed.Ok()) {
    probe.LeftBehind = true;
    probe.LastLines = removed.LastLines();
    return probe;
  }
  if (!probe.Exists) {
    const RcloneRun dir = RunRclone(runner, {"rmdir", remote});
    if (!dir.Ok()) {
      probe.LeftBehind = true;
      probe.LastLines = dir.LastLines();
    }
  }
  return probe;
}
