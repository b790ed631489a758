// SPDX-License-Identifier: MIT
// host_files.h: host files named by their Linux paths, for the archiver
// bridges, which hand the host archivers Linux paths and look at what those
// leave behind.
#pragma once

#include <string>
#include <vector>

namespace dos {

// What a directory entry is itself (a link is a link, not its target).
enum class HostEntryKind { File, Directory, Fifo, Link, Other };

struct HostEntry {
  std::string Name;
  HostEntryKind Kind;
};

// Every entry of the host directory but "." and "..", in the order the
// system lists them, each kind from the listing where the file system gives
// it (an lstat where not). 0, or the DOS error when it cannot be listed.
int ListHostDir(const std::string& dir, std::vector<HostEntry>& entries);

// Something that can be opened is at the host path (a link is followed).
bool HostPathExists(const std::string& path);

// The whole content of the regular file at the host path (a link is
// followed). 2 missing, 5 denied, 2 also for what is no regular file (a
// FIFO is never opened for reading: it would wait for a writer).
int ReadHostFile(const std::string& path, std::string& content);

// Remove the host file (a link as itself); a missing file is no failure.
void RemoveHostFile(const std::string& path);

}  // namespace dos
