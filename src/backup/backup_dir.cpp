// SPDX-License-Identifier: MIT
// backup_dir.cpp: the backup directory, made level by level when missing.
// Both the run lock and the area archiving need it before they write there.
#include "backup/backup_dir.h"

#include "platform/dos_fs.h"
#include "platform/path_helpers.h"
#include "runtime/run_error.h"

void MakeBackupPath(std::string_view path) {
  LString<255> saved{};
  CheckIo(dos::GetCurrentDir(saved));

  // A relative path is made below the current directory as a whole, rather
  // than each level below the one before.
  LString<255> rest = InCurrentDir(path);
  while (!rest.Empty() && (rest.Last() == '\\' || rest.Last() == '/')) rest.Truncate(rest.Length() - 1);

  LString<255> built{};
  std::string_view left = rest.View();
  for (;;) {
    std::size_t p = left.find_first_of("\\/");
    const bool more = p != std::string_view::npos;
    if (more) {
      built.Append(left.substr(0, p + 1));
      left.remove_prefix(p + 1);
    } else {
      built.Append(left);
    }
    LString<255> level = built;
    while (level.Length() > 3 && (level.Last() == '\\' || level.Last() == '/'))
      level.Truncate(level.Length() - 1);

    bool ok = false;
    for (int failures = 0; failures <= 3 && !ok;) {
      if (ChangeToDir(level.View()) == 0 || dos::MakeDir(level.View()) == 0)
        ok = true;
      else
        ++failures;
    }
    if (!more || !ok) break;
  }
  CheckIo(ChangeToDir(saved.View()));
}
