// SPDX-License-Identifier: MIT
// offsite_target.cpp: the names of files in the off-site place.
#include "offsite/offsite_target.h"

std::string RemoteFile(std::string_view remote, std::string_view name) {
  std::string path(remote);
  if (!path.empty() && path.back() != ':' && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}
