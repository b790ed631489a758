// SPDX-License-Identifier: MIT
// offsite_target.h: the names of files in the place the off-site copy goes,
// an rclone remote and a path on it as the setting names it
// ("bbs-sftp:backups/qmbackup"; its shape is checked with the settings).
//
// The remote itself (host, user, password, keys, encryption) is defined in
// rclone's own configuration; the setting holds its name and a path only,
// so that nothing of the program's own ever holds a credential.
#pragma once

#include <string>
#include <string_view>

// The remote path of the file name in the place remote names: "bk:" and
// "QMBackup.Zip" give "bk:QMBackup.Zip", "bk:x" and "bk:x/" give
// "bk:x/QMBackup.Zip".
std::string RemoteFile(std::string_view remote, std::string_view name);

// The place that holds remote's path: "bk:a/b" gives "bk:a", "bk:a" and
// "bk:a/" give "bk:", ":local:/mnt/usb" gives ":local:/mnt"; empty for a
// remote's root ("bk:", ":local:/").
std::string RemoteParent(std::string_view remote);
