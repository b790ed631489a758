// SPDX-License-Identifier: MIT
// read_access.h: whether this process may open the files of one directory
// for reading, asked of the system's permission check without opening
// them, so that nothing is read and no access time changes.
#pragma once

#include <string_view>

namespace dos {

class ReadAccess {
 public:
  // Opens the DOS directory dir once for the questions that follow.
  explicit ReadAccess(std::string_view dir);
  ~ReadAccess();
  ReadAccess(const ReadAccess&) = delete;
  ReadAccess& operator=(const ReadAccess&) = delete;

  // 0, or the DOS error that keeps the directory from being opened (3
  // missing, 5 not searchable, 15 unmapped drive).
  int Error() const { return error_; }
  // True when the file name (a host name in the directory, links
  // followed) may be opened for reading with this process's effective
  // user and groups, as an archiver started by it would open it; false when
  // the directory could not be opened.
  bool MayRead(std::string_view name) const;

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace dos
