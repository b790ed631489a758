// SPDX-License-Identifier: MIT
// secret_filter.h: rclone's own lines made safe to show and to keep.
//
// rclone can echo what it was configured with: a URL with a user and a
// password in it, a connection string's "pass=..." or "secret_access_key=...".
// Every line of rclone's that the program shows, writes to a file or puts
// in its JSON passes through here first.
#pragma once

#include <string>
#include <string_view>

// line with the secrets it may carry masked as "***": the password of a
// URL's user part ("sftp://user:***@host"), and the value of every
// parameter whose name speaks of one ("pass=***", "secret_access_key=***",
// "token=***", "key=***"; names in any case, with "=" or ": "; a quoted
// value keeps its quotes, "pass=\"***\"", a JSON object its braces,
// "token={***}"). Everything else is kept as it stands, and a masked line
// masked again stays as it is.
std::string WithoutSecrets(std::string_view line);
