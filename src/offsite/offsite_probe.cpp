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
  // The place itself, or the nearest place above it that is there (the
  // first copy makes the rest): the probe goes there, so that it makes no
  // directory that would then have to go again.
  std::string place = remote;
  bool madeRoot = false;
  for (;;) {
    const RcloneRun list = RunRclone(runner, {"lsjson", "--files-only", place});
    if (list.Run.Error == dos::FileNotFound) {
      probe.Installed = false;
      return probe;
    }
    std::vector<RemoteEntry> entries;
    if (list.Ok() && ParseListing(list.Out, entries)) {
      probe.Reachable = true;
      probe.Exists = place == remote;
      for (const RemoteEntry& e : entries) {
        if (!probe.Exists || e.IsDir || !IsOurArchive(e.Name)) continue;
        ++probe.Archives;
        if (probe.Newest.empty() || e.ModTime > probe.NewestTime) {
          probe.Newest = e.Name;
          probe.NewestTime = e.ModTime;
        }
      }
      break;
    }
    if (list.Run.Error != 0 || list.Run.ExitStatus != RcloneDirNotFound) {
      probe.LastLines = list.LastLines();
      return probe;
    }
    const std::string parent = RemoteParent(place);
    if (parent.empty()) {  // a remote's root not made yet: the probe makes it, and it goes again
      probe.Reachable = true;
      madeRoot = true;
      break;
    }
    place = parent;
  }
  const std::string file = RemoteFile(place, ProbeFileName);
  const RcloneRun touched = RunRclone(runner, {"touch", file});
  if (!touched.Ok()) {
    probe.LastLines = touched.LastLines();
    return probe;
  }
  probe.Writable = true;
  const RcloneRun removed = RunRclone(runner, {"deletefile", file});
  const RcloneRun dir = madeRoot && removed.Ok() ? RunRclone(runner, {"rmdir", place}) : RcloneRun{};
  if (!removed.Ok() || !dir.Ok()) {
    probe.LeftBehind = true;
    probe.LastLines = !removed.Ok() ? removed.LastLines() : dir.LastLines();
  }
  return probe;
}
