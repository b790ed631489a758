// SPDX-License-Identifier: MIT
// offsite_target.cpp: the names of files in the off-site place.
#include "offsite/offsite_target.h"

// A slash is added only after a path: one added after the colon would turn a relative path into a
// rooted one.
std::string RemoteFile(std::string_view remote, std::string_view name) {
  std::string path(remote);
  if (!path.empty() && path.back() != ':' && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::string RemoteParent(std::string_view remote) {
  // A leading colon opens a remote such as ":local:", so the search starts behind it and finds the
  // colon that ends the name.
  const std::size_t colon = remote.find(':', !remote.empty() && remote.front() == ':' ? 1 : 0);
  if (colon == std::string_view::npos) return {};
  const std::string_view head = remote.substr(0, colon + 1);
  std::string_view path = remote.substr(colon + 1);
  const bool rooted = !path.empty() && path.front() == '/';
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty() || path == "/") return {};
  const std::size_t cut = path.rfind('/');
  if (cut == std::string_view::npos) return std::string(head);
  // With ":local:/mnt" the cut is at 0, and keeping one character gives ":local:/", not the
  // unrooted ":local:".
  return std::string(head) + std::string(path.substr(0, cut == 0 && rooted ? 1 : cut));
}
