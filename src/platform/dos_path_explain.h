// SPDX-License-Identifier: MIT
// dos_path_explain.h: what a DOS path names on this host and why it cannot
// be used, for messages that a sysop can act on.
#pragma once

#include <string>
#include <string_view>

namespace dos {

enum class PathState { Exists, Missing, Denied, NotDirectory, NotMapped };

struct PathReport {
  PathState State = PathState::Missing;
  char Drive = 0;          // the drive letter the path is on
  std::string Host;        // the Linux path it names (as far as the map tells); empty when unmapped
  std::string Blocker;     // Missing: the first missing Linux path; Denied: the directory that may
                           // not be searched; NotDirectory: the file in the way
  bool ParentWritable = true;  // entries may be made or removed in the directory that holds the
                               // path (Missing: that holds Blocker)
  bool IsDir = false;      // Exists: a directory
  bool Readable = false;   // Exists: the user may read it (a directory: list it)
  bool Writable = false;   // Exists: the user may write it (a directory: make files in it)
  // Exists: what the entry is when it is neither a regular file nor a
  // directory ("a FIFO", "a socket", "a character device", "a block
  // device"); empty otherwise. Nothing may be read from or written to it as
  // a file: opening a FIFO for reading waits for a writer.
  std::string_view Special;

  // What stops the path, in a few words: "missing (no /srv/bbs)",
  // "permission denied (/srv/bbs)", "not a directory (/srv/bbs is a file)",
  // "a FIFO, not a regular file", "not writable", "its directory is not
  // writable", "D: is not mapped: set QMB_DRIVE_D" ("D: QMB_DRIVE_D=/srv/x names
  // no directory: ..." when it is set to none); empty for a path that
  // exists and may be read, written and removed.
  std::string Cause() const;
  // One line: the Linux path and its cause ("/srv/bbs/Config.Qm: missing"),
  // or "D: is not mapped: set QMB_DRIVE_D".
  std::string Text() const;
};

// The report for a DOS path, resolved against the current drive and
// directory; reads the file system, changes nothing.
PathReport ExplainDosPath(std::string_view dosPath);

// The report for a host path that exists or not (Exists, Missing, Denied,
// NotDirectory; never NotMapped).
PathReport ExplainHostPath(std::string_view hostPath);

}  // namespace dos
