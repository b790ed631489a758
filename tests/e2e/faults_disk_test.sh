#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# faults_disk_test.sh: a disk that fills up and a backup directory that
# cannot be made or written. A full disk is a file-size limit (ulimit -f,
# in 1024-byte blocks) on the run: the program must meet EFBIG as a failed
# write, not die of SIGXFSZ. In every case the previous combined archive
# and the host's files are intact, nothing half-written is left, and the
# exit code and Sysop.Log tell the truth.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"

run_limited() {  # root blocks ; sets RC, output in $root/out.txt
  local r=$1 blocks=$2
  (ulimit -f "$blocks"; cd "$r/start" && exec "$QMB" </dev/null >"$r/out.txt" 2>&1)
  RC=$?
}
log_of() { tr -d '\r' <"$1/bbs/Logs/Sysop.Log"; }

# 1. The disk fills while an area archive is written: that area fails and
# is left out of the new combined archive (the previous one held no copy of
# it to carry over), the log entry (small enough to fit) says the backup
# failed, exit code 10.
w=$WORK/fullarch; make_site "$w"; make_config "$w"; make_previous "$w"
head -c 300000 /dev/urandom >"$w/bbs/Big.Dat"
host_before=$(tree_sum "$w/bbs" Sysop.Log)
run_limited "$w" 100
check_eq "$RC" 10 "full disk in an archive: exit code ($(tail -n 4 "$w/out.txt" | tr '\n' '|'))"
check "grep -q 'Main Directory: FAILED' '$w/out.txt'" "full disk in an archive: Main not marked failed"
check "7z t '$w/bk/QMBackup.Zip' >/dev/null && ! unzip -Z1 '$w/bk/QMBackup.Zip' | grep -qx Main.Zip" \
  "full disk in an archive: the combined archive is not whole without Main"
check_eq "$(left_behind "$w/bk")" "" "full disk in an archive: files left behind"
check_eq "$(tree_sum "$w/bbs" Sysop.Log)" "$host_before" "full disk in an archive: host's files changed"
check "log_of '$w' | grep -q 'Backup FAILED on'" "full disk in an archive: log entry does not say failed"

# 2. The disk fills while the entry is appended to Sysop.Log: run-time
# error 101, and the log keeps exactly what it held (no torn entry). The
# backup itself was whole, so its new combined archive stands.
w=$WORK/fulllog; make_site "$w"; make_config "$w"; make_previous "$w"
head -c 8000 /dev/zero | tr '\0' 'x' >"$w/bbs/Logs/Sysop.Log"
cp "$w/bbs/Logs/Sysop.Log" "$w/log.before"
run_limited "$w" 8
check_eq "$RC" 101 "full disk in Sysop.Log: exit code ($(tail -n 4 "$w/out.txt" | tr '\n' '|'))"
check "grep -q 'Runtime error 101' '$w/out.txt'" "full disk in Sysop.Log: run-time error not reported"
check "cmp -s '$w/bbs/Logs/Sysop.Log' '$w/log.before'" \
  "full disk in Sysop.Log: log changed ($(stat -c %s "$w/bbs/Logs/Sysop.Log") bytes, was 8000)"
check "unzip -tq '$w/bk/QMBackup.Zip' >/dev/null && unzip -Z1 '$w/bk/QMBackup.Zip' | grep -qx Main.Zip" \
  "full disk in Sysop.Log: the whole backup's archive is not in place"
check_eq "$(left_behind "$w/bk")" "" "full disk in Sysop.Log: files left behind"

# 3. A backup directory that cannot be made (its parent is a plain file):
# the run stops with run-time error 3 (path not found); the file is
# untouched, nothing is made, no log entry.
w=$WORK/nodir; make_site "$w"; rmdir "$w/bk"
make_config "$w" --backup-path "$(dos "$w/plain/bk")\\"
echo plain >"$w/plain"
files_before=$(cd "$w" && find . ! -name out.txt | sort)
run_limited "$w" unlimited
check_eq "$RC" 3 "backup directory under a file: exit code ($(tail -n 4 "$w/out.txt" | tr '\n' '|'))"
check "grep -q 'Runtime error 3' '$w/out.txt'" "backup directory under a file: run-time error not reported"
check_eq "$(cat "$w/plain")" "plain" "backup directory under a file: the file changed"
check_eq "$(log_of "$w")" "Earlier entry" "backup directory under a file: log written"
check_eq "$(cd "$w" && find . ! -name out.txt | sort)" "$files_before" "backup directory under a file: files made"

# 4. A read-only backup directory, the run as an unprivileged user (root
# writes anywhere). With a previous combined archive, which may then not
# be replaced, the run stops with run-time error 5 and the archive stays;
# without one, every archiver run fails: exit code 10, a failed entry.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv (util-linux) is needed when run as root"; exit 1; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$WORK"
fi
for previous in yes no; do
  w=$WORK/ro-$previous; make_site "$w"; make_config "$w"
  [ $previous = yes ] && make_previous "$w"
  chmod -R a+rwX "$w"; chmod a-w "$w/bk"
  [ $previous = yes ] && chmod a-w "$w/bk/QMBackup.Zip"
  ls_before=$(ls -l "$w/bk")
  (cd "$w/start" && exec "${as_user[@]}" "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
  want=10; [ $previous = yes ] && want=5
  check_eq "$RC" "$want" "read-only backup directory ($previous previous): exit code ($(tail -n 4 "$w/out.txt" | tr '\n' '|'))"
  check_eq "$(ls -l "$w/bk")" "$ls_before" "read-only backup directory ($previous previous): directory changed"
  if [ $previous = yes ]; then
    check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "read-only backup directory: previous combined archive changed"
    check "grep -q 'Runtime error 5' '$w/out.txt'" "read-only backup directory: run-time error not reported"
  else
    check "log_of '$w' | grep -q 'Backup FAILED on'" "read-only backup directory: log entry does not say failed"
  fi
done
finish
