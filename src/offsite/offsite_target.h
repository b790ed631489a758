// SPDX-License-Identifier: MIT
// offsite_target.h: the place the off-site copy goes, as the setting names
// it: an rclone remote and a path on it ("bbs-sftp:backups/qmbackup").
//
// The remote itself (host, user, password, keys, encryption) is defined in
// rclone's own configuration; the setting holds its name and a path only,
// so that nothing of the program's own ever holds a credential.
#pragma once

#include <string>
#include <string_view>

// Why value cannot name the off-site place, one line; empty when it can.
// Refused: no "remote:" part (a plain local path), a value that begins
// with "-" (rclone would read it as an option), control characters, and
// connection-string parameters ("remote,pass=...:" or ":sftp,host=...:"),
// which would put options and perhaps a password into our settings.
std::string OffsiteProblem(std::string_view value);

// The remote path of the file name in the place remote names: "bk:" and
// "QMBackup.Zip" give "bk:QMBackup.Zip", "bk:x" and "bk:x/" give
// "bk:x/QMBackup.Zip".
std::string RemoteFile(std::string_view remote, std::string_view name);
