#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# host_record_test.sh: the host's record as the run reads it. The file
# area's directory has no fixed width in Config.Qm: a path longer than the
# other directories may hold reaches the archiver whole.
. "$(dirname "$0")/lib.sh" "$1"

require_built unzip

c=$WORK/long
small_site "$c" --area 3=1
deep="$c/h/$(printf 'f%.0s' {1..60})/uploads-of-the-file-area"
mkdir -p "$deep"
echo upload >"$deep/Upload.Zip"
file_path="$(dos "$deep")\\"
check "[ ${#file_path} -gt 79 ]" "the fixture's file path is longer than 79 characters (${#file_path})"
"$MKHOST" --out "$c/h/Config.Qm" --data-path "$(dos "$c/h/Data")\\" --logs-path "$(dos "$c/h/Logs")\\" \
  --text-path '' --lang-path '' --menu-path '' --msgs-path '' --file-path "$file_path" >/dev/null
(cd "$c/w" && "$QMB" </dev/null >"$c/out.txt" 2>&1)
check_eq "$?" 0 "a long file path: exit code"
check "unzip -Z1 '$c/b/QMBackup.Zip' | grep -qx File.Zip" "the file area is in the combined archive"
(cd "$c" && unzip -qo b/QMBackup.Zip File.Zip && unzip -Z1 File.Zip) >"$c/members.txt" 2>&1
check "grep -qx Upload.Zip '$c/members.txt'" "the file area holds the file from its long directory"

finish
