#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# maint_cli_test.sh: the command line, the purge and the sysop-log entry
# through the built program: -A and -B for one run, -B taking -M as its
# value, -M alone (its exit codes and its two lines), -M before -C and -C
# before -M, --help and --version, the log entry byte for byte under a
# fixed clock, a failed backup's entry, and a missing "Sysop.Log".
. "$(dirname "$0")/lib.sh" "$1"

require_built

# A small installation under $1: the host's home with two files, its logs
# directory with a "Sysop.Log", a start directory with QmBackup.Cfg (ZIP,
# only Main enabled, backup directory $1/bk); extra mkqmcfg options follow.
make_site() {  # root [mkqmcfg options...]
  local r=$1; shift
  mkdir -p "$r/bbs/Logs" "$r/bk" "$r/start"
  echo program >"$r/bbs/Bbs.Exe"; echo notes >"$r/bbs/Notes.Txt"
  printf 'Earlier entry\r\n' >"$r/bbs/Logs/Sysop.Log"
  "$MKHOST" --out "$r/bbs/Config.Qm" --logs-path "$(dos "$r/bbs/Logs")\\" >/dev/null
  "$MKQM" --out "$r/start/QmBackup.Cfg" --host-path "$(dos "$r/bbs")\\" --backup-path "$(dos "$r/bk")\\" \
    --archiver-path "$(dos "$ARCH")\\" --archiver ZIP --fades 0 --dated 0 --days 0 \
    --area 1=1 --area 2=0 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 \
    --extra1 '' --extra2 '' "$@" >/dev/null
}
# A command under a fixed clock. NO_FAKE_STAT keeps the files' own times as
# they are, since the purge compares them with the clock; a sanitizer build
# accepts the preloaded clock library.
FAKE_ENV="NO_FAKE_STAT=1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
at_time() { at_fake_time "$@"; }
run_at() {  # root "YYYY-MM-DD hh:mm:ss" args... ; the same under a fixed clock
  local r=$1 when=$2; shift 2
  (cd "$r/start" && at_time -f "$when" "$QMB" "$@" </dev/null >"$r/out.txt" 2>&1)
  RC=$?
}
files_of() { (cd "$1" && find . -maxdepth 1 -type f -printf '%f\n') | grep -v -e '\.Lck$' -e '^QmBackup.Sta$' | LC_ALL=C sort | tr '\n' ' '; }
# Dated archives of the purge cases, stamped in local time.
lay_dated() {  # dir
  local d=$1
  echo a >"$d/QMB-0306.ZIP"; touch -d '1997-03-06 23:59:58' "$d/QMB-0306.ZIP"
  echo b >"$d/QMB-0307.ZIP"; touch -d '1997-03-07 00:00:00' "$d/QMB-0307.ZIP"
  echo c >"$d/QMB-0310.ZIP"; touch -d '1997-03-10 08:00:00' "$d/QMB-0310.ZIP"
  echo d >"$d/QMB-ABCD.ZIP"; touch -d '1990-01-01 00:00:00' "$d/QMB-ABCD.ZIP"
  echo e >"$d/QMB-0101"; touch -d '1990-01-01 00:00:00' "$d/QMB-0101"
}
Kept1997='QMB-0307.ZIP QMB-0310.ZIP QMB-ABCD.ZIP '   # purge age 3 on 10 March 1997

# 1. --help and --version answer, end with 0 and touch nothing, even with a
# configuration at hand that would start a backup.
w=$WORK/help; make_site "$w"; cp "$w/start/QmBackup.Cfg" "$w/cfg.before"
for p in --help --version; do
  run_qmb "$w" $p
  check_eq "$RC" 0 "$p: exit code"
  check_eq "$(files_of "$w/bk")" "" "$p: no backup made"
done
check "cmp -s '$w/start/QmBackup.Cfg' '$w/cfg.before'" "--help: configuration untouched"
check_eq "$(files_of "$w/start")" "QmBackup.Cfg " "--help: nothing created"
check_eq "$(tr -d '\r' <"$w/bbs/Logs/Sysop.Log")" "Earlier entry" "--help: no log entry"
run_qmb "$w" --version
check_eq "$(head -1 "$w/out.txt")" "qmbackup (QMBackup) 1.5" "--version: name and version"
check "grep -q '^License MIT' '$w/out.txt'" "--version: the licence"
run_qmb "$w" --help
for word in -A -B -C -M --check QMB_DRIVE_ NO_COLOR README.md 129 143 255; do
  check "grep -q -- '$word' '$w/out.txt'" "--help mentions $word"
done
check_eq "$(awk 'length > 79' "$w/out.txt")" "" "--help: lines of at most 79 columns"

# 2. -M: no configuration gives 1; no purge age gives 2 and the two lines;
# a purge age purges by the files' own times, writes no log entry, makes no
# archive and ends with 0. Later parameters (-C) are never looked at.
w=$WORK/monly; mkdir -p "$w/start"
run_qmb "$w" -M
check_eq "$RC" 1 "-M without QmBackup.Cfg: exit code"
w=$WORK/nopurge; make_site "$w"; lay_dated "$w/bk"
run_qmb "$w" -M -C
check_eq "$RC" 2 "-M with no purge age: exit code"
check "grep -Fxq '    Maintenance was not performed because no purge value has been set in' '$w/out.txt'" \
  "-M with no purge age: first line"
check "grep -Fxq \"    QMBackup's configuration. Run QMBackup -C to set a value for purging.\" '$w/out.txt'" \
  "-M with no purge age: second line"
check "! grep -q 'terminal of at least' '$w/out.txt'" "-M before -C: the editor is not opened"
check_eq "$(files_of "$w/bk" | wc -w)" 5 "-M with no purge age: nothing deleted"
w=$WORK/purge; make_site "$w" --days 3; lay_dated "$w/bk"
run_at "$w" '1997-03-10 10:00:00' -A ARJ -M -C
check_eq "$RC" 0 "-M with purge age 3: exit code"
check_eq "$(files_of "$w/bk")" "$Kept1997" "-M with purge age 3: what is left"
check_eq "$(tr -d '\r' <"$w/bbs/Logs/Sysop.Log")" "Earlier entry" "-M: no log entry"

# 3. After 2038 the same rule holds.
w=$WORK/y2040; make_site "$w" --days 5; d=$w/bk
echo a >"$d/QMB-0609.ZIP"; touch -d '2040-06-09 23:59:58' "$d/QMB-0609.ZIP"
echo b >"$d/QMB-0610.ZIP"; touch -d '2040-06-10 00:00:00' "$d/QMB-0610.ZIP"
echo c >"$d/QMB-1231.ZIP"; touch -d '2037-12-31 12:00:00' "$d/QMB-1231.ZIP"
run_at "$w" '2040-06-15 09:00:00' -M
check_eq "$RC" 0 "2040: exit code"
check_eq "$(files_of "$d")" "QMB-0610.ZIP " "2040: what is left"

# 4. A read-only dated archive is kept and the purge goes on (run as an
# ordinary user when the tests run as root, who may delete anything).
w=$WORK/ro; make_site "$w" --days 3; lay_dated "$w/bk"
echo f >"$w/bk/QMB-0201.ZIP"; touch -d '1997-02-01 00:00:00' "$w/bk/QMB-0201.ZIP"; chmod 0444 "$w/bk/QMB-0201.ZIP"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 0755 "$WORK"; chmod -R a+rwX "$w"; chmod 0444 "$w/bk/QMB-0201.ZIP"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
fake_time_env '1997-03-10 10:00:00'   # the clock library for the program, not for setpriv
(cd "$w/start" && "${as_user[@]}" env "${FAKE_TIME_ENV[@]}" "$QMB" -M </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 0 "read-only: exit code"
check_eq "$(files_of "$w/bk")" "QMB-0201.ZIP $Kept1997" "read-only: kept, the others purged"

# 5. -A chooses the run's archiver and leaves QmBackup.Cfg as it was; a
# later -A naming none gives back the configured one.
w=$WORK/arch; make_site "$w"; cp "$w/start/QmBackup.Cfg" "$w/cfg.before"
run_qmb "$w" -a arj
check_eq "$RC" 0 "-A ARJ: exit code"
check_eq "$(files_of "$w/bk")" "QMBackup.Arj " "-A ARJ: the combined archive is an ARJ archive"
check "arj l '$w/bk/QMBackup.Arj' | grep -qi 'Main.Arj'" "-A ARJ: arj lists Main.Arj"
check "cmp -s '$w/start/QmBackup.Cfg' '$w/cfg.before'" "-A ARJ: QmBackup.Cfg unchanged"
rm -f "$w/bk"/*
run_qmb "$w" /A LHA -A xyz
check_eq "$RC" 0 "-A LHA -A XYZ: exit code"
check_eq "$(files_of "$w/bk")" "QMBackup.Zip " "-A LHA -A XYZ: the configured archiver"

# 6. -B names the combined archive (8 characters, case as typed); -B takes
# -M as its value and a backup run follows.
w=$WORK/name; make_site "$w"
run_qmb "$w" -B NightlyBackup
check_eq "$RC" 0 "-B: exit code"
check_eq "$(files_of "$w/bk")" "NightlyB.Zip " "-B: the combined archive's name"
check "unzip -Z1 '$w/bk/NightlyB.Zip' | grep -qx 'Main.Zip'" "-B: unzip lists Main.Zip"
rm -f "$w/bk"/*
run_qmb "$w" -B -M
check_eq "$RC" 0 "-B -M: exit code"
check_eq "$(files_of "$w/bk")" "-M.Zip " "-B -M: a backup run named -M"

# 7. The log entry of a finished run, byte for byte under a fixed clock.
w=$WORK/log; make_site "$w"
printf 'Earlier entry\r\n\x1a' >"$w/bbs/Logs/Sysop.Log"
run_at "$w" '1997-03-10 13:05:09'
check_eq "$RC" 0 "log: exit code"
b3=$'\xb3'; pad='                '; dash=$(printf '\xc4%.0s' $(seq 47))
{ printf 'Earlier entry\r\n\r\n'
  printf '%s`08\xda%s\xbf\r\n' "$pad" "$dash"
  printf '%s`08%s                `0BQuillmar Backup                `08%s\r\n' "$pad" "$b3" "$b3"
  printf '%s`08%s`03-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-`08%s\r\n' "$pad" "$b3" "$b3"
  printf '%s`08%s   `0FSystem backed up on 03/10/97 at 01:05:09p   `08%s\r\n' "$pad" "$b3" "$b3"
  printf '%s`08\xc0%s\xd9`07\r\n\r\n' "$pad" "$dash"
} >"$w/want.log"
check "cmp '$w/bbs/Logs/Sysop.Log' '$w/want.log'" "log: the entry in place of the end-of-file mark"
check_eq "$(( $(stat -c %s "$w/want.log") - 15 ))" 375 "log: the entry has 375 bytes"
run_at "$w" '1997-03-11 00:05:09'
check_eq "$(grep -c 'Quillmar Backup' "$w/bbs/Logs/Sysop.Log")" 2 "log: two runs, two entries"
check "grep -q 'System backed up on 03/11/97 at 00:05:09a' '$w/bbs/Logs/Sysop.Log'" "log: the second run's time"

# 8. A backup whose archiver fails ends with 10 and its entry says so.
w=$WORK/failed; make_site "$w" --archiver-path "$(dos "$WORK/no-archivers")\\"; mkdir -p "$WORK/no-archivers"
QMB=$(bare_qmb "$w") run_at "$w" '1997-03-10 13:05:09'
check_eq "$RC" 10 "failed backup: exit code"
check "grep -q '\`0CBackup FAILED on 03/10/97 at 01:05:09p      \`08' '$w/bbs/Logs/Sysop.Log'" \
  "failed backup: the entry names the failure"
check "! grep -q 'System backed up' '$w/bbs/Logs/Sysop.Log'" "failed backup: no success reported"

# 9. A missing "Sysop.Log" after a finished backup: exit code 2, the
# backup is there, and no log file is created.
w=$WORK/nolog; make_site "$w"; rm "$w/bbs/Logs/Sysop.Log"
run_qmb "$w"
check_eq "$RC" 2 "missing log: exit code"
check "grep -q 'Runtime error 2' '$w/out.txt'" "missing log: run-time error reported"
check_eq "$(files_of "$w/bk")" "QMBackup.Zip " "missing log: the backup was made"
check_eq "$(files_of "$w/bbs/Logs")" "" "missing log: not created"

# 10. -C before -M opens the editor; the purge never runs.
w=$WORK/cfirst; make_site "$w" --days 3; lay_dated "$w/bk"
tmux_start qmbcli "cd '$w/start' && env $FAKE_ENV FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME='@1997-03-10 10:00:00' LD_PRELOAD='$FAKETIME_LIB' '$QMB' -C -M; sleep 30"
check "tmux_wait_for qmbcli 'C O N F I G U R A T I O N'" "-C -M: the editor opens"
tmux kill-session -t qmbcli 2>/dev/null
check_eq "$(files_of "$w/bk" | wc -w)" 5 "-C -M: nothing purged"

finish
