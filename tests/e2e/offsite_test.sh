#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# offsite_test.sh: the off-site copy through rclone to a real SFTP server
# on 127.0.0.1 (offsite_lib.sh). Three nights of dated backups with a purge
# age of one day: after each night the remote holds exactly the archives
# the backup directory holds, each byte-equal to its local copy. A server
# that is read-only, and one killed as the upload starts: exit code 12,
# the local set untouched, the remote's previous copy intact; then
# `qmbackup --offsite` completes the copy. Without dated backups the single
# QMBackup.Zip is replaced only by a checked copy. rclone missing: the
# package named. The password appears in no output or file of ours.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/offsite_lib.sh"
require_built rclone cmp

run_qmb() {  # root args... ; RC, output in root/out.txt
  local r=$1; shift
  (cd "$r/w" && "$QMB" "$@" </dev/null >"$r/out.txt" 2>&1)
  RC=$?
}
night() {  # root "YYYY-MM-DD" args... ; a backup run at 02:00 of that day
  local r=$1 day=$2; shift 2
  (cd "$r/w" && at_fake_time -f "$day 02:00:00" "$QMB" "$@" </dev/null >"$r/out.txt" 2>&1)
  RC=$?
}
files_in() { (cd "$1" 2>/dev/null && find . -maxdepth 1 -type f -printf '%f\n') | grep -v -e '\.Lck$' -e '^QmBackup.Sta$' | LC_ALL=C sort | tr '\n' ' '; }
# Every archive of the backup directory byte-equal to its copy there.
same_copies() {  # localdir remotedir what
  local f
  for f in $(files_in "$1"); do
    cmp -s "$1/$f" "$2/$f" || fail "$3: $f differs there"
  done
}
outputs=()
keep_output() { cp "$1/out.txt" "$WORK/out.$((${#outputs[@]} + 1))"; outputs+=("$WORK/out.$((${#outputs[@]} + 1))"); }

serve_sftp || exit 1
export QMB_OFFSITE=offsite:nightly

# 1. Three nights, dated, purge age 1: each night's archive is copied and
# checked there, and the remote is purged by the same rule as the set here.
w=$WORK/nights; small_site "$w" --dated 1 --days 1
remote=$SFTP_DIR/nightly
for d in 01 02 03; do
  night "$w" "2026-12-$d"; keep_output "$w"
  check_eq "$RC" 0 "night $d: exit code"
  # Each copy stamped with its night, here and there (through the server).
  touch -d "2026-12-$d 02:00:00" "$w/b/QMB-12$d.Zip"
  rclone touch --localtime -t "2026-12-${d}T02:00:00" "offsite:nightly/QMB-12$d.Zip"
  check_eq "$(files_in "$remote")" "$(files_in "$w/b")" "night $d: the remote holds what the set here holds"
  same_copies "$w/b" "$remote" "night $d"
  check "grep -q '^Off-site copy complete: QMB-12$d.Zip is at offsite:nightly/QMB-12$d.Zip' '$w/out.txt'" \
    "night $d: the closing line names where the copy went"
  for step in 'Off-site copy: ' 'Off-site check: ' 'Off-site rename: ' 'Off-site purge: '; do
    check_eq "$(grep -c "^$step" "$w/out.txt")" 1 "night $d: one line for the step $step"
  done
done
check_eq "$(files_in "$remote")" "QMB-1202.Zip QMB-1203.Zip " "third night: the first night's copy purged there"
check "grep -q 'Off-site purge: deleted old backup QMB-1201.Zip there' '$w/out.txt'" "third night: the purge named"
check "grep -q 'checked by SHA1\|checked by MD5' '$w/out.txt'" "the closing line names the hash it checked by"
check_eq "$(rclone hashsum md5 "$w/b/QMB-1203.Zip" | cut -d' ' -f1)" \
  "$(rclone hashsum md5 "offsite:nightly/QMB-1203.Zip" | cut -d' ' -f1)" "the copy's hash equals the local one"

# 2. Without dated backups the one QMBackup.Zip there is replaced, and only
# by a copy that checked good. A read-only server: exit 12, nothing here or
# there changed; --offsite later completes the copy.
w=$WORK/single; small_site "$w"; unset QMB_OFFSITE
printf '# a copy of every backup off the machine\noffsite = offsite:single\n' >"$w/w/qmbackup.conf"
remote=$SFTP_DIR/single
run_qmb "$w"; keep_output "$w"
check_eq "$RC" 0 "single: first run"
check_eq "$(files_in "$remote")" "QMBackup.Zip " "single: the one archive there"
cp "$remote/QMBackup.Zip" "$WORK/previous.zip"
printf 'a change\r\n' >>"$w/h/Data/Users.Dat"
serve_sftp --read-only || exit 1
run_qmb "$w"; keep_output "$w"
check_eq "$RC" 12 "read-only remote: exit code"
check "grep -q '^Off-site copy FAILED at the copy' '$w/out.txt'" "read-only remote: the failed step named"
check "grep -q '^  rclone: ' '$w/out.txt'" "read-only remote: rclone's own last lines"
check "grep -q '^Backup complete' '$w/out.txt'" "read-only remote: the backup here is complete"
check "cmp -s '$remote/QMBackup.Zip' '$WORK/previous.zip'" "read-only remote: the previous copy there is intact"
check_eq "$(files_in "$remote")" "QMBackup.Zip " "read-only remote: nothing else there"
check_eq "$(files_in "$w/b")" "QMBackup.Zip " "read-only remote: the set here as a run leaves it"
check "unzip -p '$w/b/QMBackup.Zip' Data.Zip | funzip 2>/dev/null | grep -q 'a change'" \
  "read-only remote: the new backup here holds the change"
serve_sftp || exit 1
run_qmb "$w" --offsite; keep_output "$w"
check_eq "$RC" 0 "--offsite after the failure: exit code"
check "cmp -s '$remote/QMBackup.Zip' '$w/b/QMBackup.Zip'" "--offsite: the copy there is the archive here"
check_eq "$(files_in "$remote")" "QMBackup.Zip " "--offsite: no temporary copy left there"
check "grep -q '^Off-site copy complete: QMBackup.Zip is at offsite:single/QMBackup.Zip' '$w/out.txt'" \
  "--offsite: the closing line"

# 3. The server killed as the upload starts (the upload slowed down, and
# rclone's retries cut to one, so that the test takes a second): exit 12,
# the copy there as it was; --offsite completes it once the server is back.
head -c 3000000 /dev/urandom >"$w/h/Data/Big.Dat"
cp "$remote/QMBackup.Zip" "$WORK/previous.zip"
cp "$w/b/QMBackup.Zip" "$WORK/local-before.zip"
(cd "$w/w" && RCLONE_BWLIMIT=1M RCLONE_RETRIES=1 RCLONE_LOW_LEVEL_RETRIES=1 "$QMB" </dev/null >"$w/out.txt" 2>&1) &
run=$!
for ((i = 0; i < 400; i++)); do
  [ -e "$remote/Qmb.New.Zip" ] && break
  sleep 0.025
done
check "[ -e '$remote/Qmb.New.Zip' ]" "killed server: the upload started"
kill -KILL "$SFTP_PID"; stop_sftp
wait "$run"; RC=$?; keep_output "$w"
check_eq "$RC" 12 "killed server: exit code"
check "grep -q '^Off-site copy FAILED' '$w/out.txt'" "killed server: the failure reported"
check "cmp -s '$remote/QMBackup.Zip' '$WORK/previous.zip'" "killed server: the previous copy there is intact"
check "! cmp -s '$w/b/QMBackup.Zip' '$WORK/local-before.zip'" "killed server: the new backup made here"
check "unzip -l '$w/b/QMBackup.Zip' >/dev/null" "killed server: the backup here reads"
serve_sftp || exit 1
run_qmb "$w" --offsite; keep_output "$w"
check_eq "$RC" 0 "--offsite after the kill: exit code"
check "cmp -s '$remote/QMBackup.Zip' '$w/b/QMBackup.Zip'" "--offsite after the kill: the copy there is the archive here"
check_eq "$(files_in "$remote")" "QMBackup.Zip " "--offsite after the kill: the cut copy is gone"

# 4. A failed run copies nothing; a run with no place set behaves as before.
bare=$(bare_qmb "$w")
"$MKQM" --out "$w/w/QmBackup.Cfg" --host-path "$(dos "$w/h")\\" --backup-path "$(dos "$w/b")\\" \
  --archiver-path "$(dos "$WORK/no-archivers")\\" --fades 0 --days 0 --area 1=1 --area 2=1 \
  --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 >/dev/null
cp "$remote/QMBackup.Zip" "$WORK/previous.zip"
(cd "$w/w" && "$bare" </dev/null >"$w/out.txt" 2>&1); RC=$?; keep_output "$w"
check_eq "$RC" 10 "failed run: exit code"
check "grep -q 'Off-site copy not made: this run failed' '$w/out.txt'" "failed run: why no copy was made"
check "cmp -s '$remote/QMBackup.Zip' '$WORK/previous.zip'" "failed run: the copy there is as it was"
w2=$WORK/none; small_site "$w2"
(cd "$w2/w" && "$QMB" </dev/null >"$w2/out.txt" 2>&1); RC=$?; keep_output "$w2"
check_eq "$RC" 0 "no place set: exit code"
check "! grep -q 'Off-site' '$w2/out.txt'" "no place set: no off-site line"
(cd "$w2/w" && "$QMB" --offsite </dev/null >"$w2/out.txt" 2>&1); RC=$?; keep_output "$w2"
check_eq "$RC" 1 "--offsite with no place set: exit code"
check "grep -q 'No off-site place is set' '$w2/out.txt'" "--offsite with no place set: the message"

# 5. rclone missing: the package to install is named, exit 12.
if command -v bwrap >/dev/null && bwrap --dev-bind / / --ro-bind /dev/null /usr/bin/rclone true 2>/dev/null; then
  w=$WORK/norclone; small_site "$w"
  (cd "$w/w" && QMB_OFFSITE=offsite:norclone PATH=/nonexistent "$(command -v bwrap)" --dev-bind / / --ro-bind /dev/null "$(command -v rclone)" "$QMB" \
    </dev/null >"$w/out.txt" 2>&1); RC=$?; keep_output "$w"
  check_eq "$RC" 12 "rclone missing: exit code"
  check "grep -q 'install the Debian package rclone' '$w/out.txt'" "rclone missing: the package named"
else
  echo "note: bwrap cannot hide rclone here; the missing-rclone case is not run"
fi

# 6. The README's commands, as written, with its remote names: an
# encrypting crypt remote over the SFTP server (whose copies keep no hash
# of the plain file there, so the check reads the copy back).
SRC=$(cd "$(dirname "$0")/../.." && pwd)
w=$WORK/readme; small_site "$w" --dated 1 --days 7
conf=$WORK/readme-rclone.conf
sed 's/^\[offsite\]$/[bbs-sftp]/' "$RCLONE_CONFIG" >"$conf"
printf '\n[bbs-crypt]\ntype = crypt\nremote = bbs-sftp:qmbackup\npassword = %s\n' "$(rclone obscure "crypt-$SFTP_PASS")" >>"$conf"
for section in 'Off-site copies' 'Results for programs'; do
  block=$(sed -n "/^## $section/,/^## /p" "$SRC/README.md" | sed -n '/^```sh/,/^```/p' | sed '/^```/d')
  check '[ -n "$block" ]' "README: a sh block under $section"
  (cd "$w/w" && PATH=$(dirname "$QMB"):$PATH RCLONE_CONFIG=$conf bash -e -o pipefail -c "$block" </dev/null \
    >"$w/out.txt" 2>&1); RC=$?; keep_output "$w"
  check_eq "$RC" 0 "README, $section: the commands' exit code [$(tail -3 "$w/out.txt")]"
done
check "grep -q '^ok *Off-site *bbs-crypt:: reachable and writable' '$w/out.txt' || grep -q 'bbs-crypt:: reachable and writable' '$WORK'/out.*" \
  "README: --check's off-site row"
check "grep -q '^Off-site check: bbs-crypt:Qmb.New.Zip has the size and the MD5 hash of QMB-' '$WORK'/out.*" \
  "README: the crypt copy checked by its hash, read back"
check "grep -q '^Off-site copy complete: QMB-[0-9]*.Zip is at bbs-crypt:QMB-' '$WORK'/out.*" "README: the closing line"
check_eq "$(ls "$SFTP_DIR/qmbackup" | grep -c .)" 1 "README: one encrypted copy there"
check "! ls '$SFTP_DIR/qmbackup' | grep -q 'QMB'" "README: the names there are encrypted"
check "grep -q '^ok$' '$w/out.txt'" "README: the --json line's result"
check "grep -qx 'metrics_file = /var/lib/prometheus/node-exporter/qmbackup.prom' '$w/w/qmbackup.conf'" \
  "README: --set metrics_file"

# 7. The password, plain or obscured, in no output and no file of ours.
obscured=$(sed -n 's/^pass = //p' "$RCLONE_CONFIG")
for f in "${outputs[@]}"; do
  check "! grep -qF -e '$SFTP_PASS' -e '$obscured' '$f'" "the password in the output $f"
done
check "! grep -rqF -e '$SFTP_PASS' -e '$obscured' '$WORK/nights' '$WORK/single' '$WORK/none'" \
  "the password in a file of ours"
finish
