#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# directory_text_test.sh: a directory text without its closing backslash
# (C:\BBS\DATA) in Config.Qm or as an Extra Path is a damaged record, which
# the DOS program joined to the mask as it stood (C:\BBS\DATA*.*, files of
# C:\BBS). The run, the read-back and --check refuse it alike: the area
# fails naming the text and where to set it, nothing of it or of its
# parent is archived under its name, the other areas are backed up. A
# backup path without its backslash still names the directory.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built unzip

members() { unzip -Z1 "$1" 2>/dev/null | LC_ALL=C sort | tr '\n' ' '; }

w=$WORK/nosep; make_site "$w"
echo sibling >"$w/bbs/DataSibling.Txt"
mkdir -p "$w/doors"; echo door >"$w/doors/Door.Exe"; echo other >"$w/doorsSibling.Txt"
"$MKHOST" --out "$w/bbs/Config.Qm" --data-path "$(dos "$w/bbs/Data")" --logs-path "$(dos "$w/bbs/Logs")\\" >/dev/null
make_config "$w" --extra1 "$(dos "$w/doors")" --backup-path "$(dos "$w/bk")"
(cd "$w/start" && "$QMB" --check >"$w/check.txt" 2>&1); check_rc=$?
check_eq "$check_rc" 1 "--check: exit code"
check "grep -qF '\"$(dos "$w/bbs/Data")\" (Config.Qm) has no closing backslash' '$w/check.txt'" \
  "--check: the Data Path not named as damaged ($(grep Data "$w/check.txt"))"
check "grep -q 'Extra Directory 1.*(Extra Path 1 in QmBackup.Cfg) has no closing backslash.*qmbackup -C' '$w/check.txt'" \
  "--check: the Extra Path not named as damaged ($(grep Extra "$w/check.txt"))"
run_qmb "$w"
check_eq "$RC" 10 "run: exit code"
check "grep -q 'Data Directory: .*(Config.Qm) has no closing backslash: a damaged record' '$w/out.txt'" "run: Data not named as damaged"
check "grep -q 'Extra Directory 1: .*(Extra Path 1 in QmBackup.Cfg) has no closing backslash' '$w/out.txt'" "run: Extra 1 not named as damaged"
check_eq "$(members "$w/bk/QMBackup.Zip")" "Main.Zip " "run: combined members (the backup path without its backslash)"
unzip -p "$w/bk/QMBackup.Zip" Main.Zip >"$w/main.zip"
check_eq "$(members "$w/main.zip")" "Bbs.Exe Config.Qm DataSibling.Txt Notes.Txt " "run: Main's members"
check "[ ! -e '$w/bkQMBackup.Zip' ] && [ ! -e '$w/bkMain.Zip' ]" "run: an archive beside the backup directory"
check "grep -q 'Backup FAILED on' '$w/bbs/Logs/Sysop.Log'" "run: the log entry does not say failed"
finish
