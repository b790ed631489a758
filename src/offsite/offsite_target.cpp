// SPDX-License-Identifier: MIT
// offsite_target.cpp: the shape of the off-site setting, and the names of
// files there.
#include "offsite/offsite_target.h"

std::string OffsiteProblem(std::string_view value) {
  if (value.empty()) return "no remote given";
  for (unsigned char c : value)
    if (c < 0x20 || c == 0x7F) return "holds a control character";
  if (value.front() == '-') return "begins with \"-\", which rclone would read as an option";
  // ":backend:path" names a backend on the fly; "name:path" a remote of
  // rclone.conf. The remote's part ends at the colon after its name.
  const std::size_t start = value.front() == ':' ? 1 : 0;
  const std::size_t colon = value.find(':', start);
  if (colon == std::string_view::npos)
    return "names no rclone remote: write it as remote:path (a remote defined with \"rclone config\")";
  const std::string_view remote = value.substr(start, colon - start);
  if (remote.empty()) return "names no rclone remote before the colon";
  if (remote.find_first_of(",=\"'") != std::string_view::npos)
    return "holds rclone connection-string options: define the remote and its credentials in rclone's "
           "configuration (\"rclone config\") and give its name here";
  if (remote.find_first_of(" /\\") != std::string_view::npos && start == 0)
    return "the remote's name before the colon holds a blank or a slash";
  return {};
}

std::string RemoteFile(std::string_view remote, std::string_view name) {
  std::string path(remote);
  if (!path.empty() && path.back() != ':' && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}
