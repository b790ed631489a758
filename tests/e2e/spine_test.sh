#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# spine_test.sh: the order of a run as seen from outside: started from
# another directory it reads QmBackup.Cfg there and ends in the program's
# own directory; the run reaches its end even when every area is off; a
# working directory that no drive maps starts the DOS view at C:\.
. "$(dirname "$0")/lib.sh" "$1"

mkdir -p "$WORK/bbs/Logs" "$WORK/start"
echo >"$WORK/bbs/Logs/Sysop.Log"
"$BUILD/tools/mkhostcfg" --out "$WORK/bbs/Config.Qm" --logs-path "$(dos "$WORK/bbs/Logs")\\" >/dev/null
cfg() {  # out-file host-path backup-path
  "$BUILD/tools/mkqmcfg" --out "$1" --host-path "$2" --backup-path "$3" \
    --archiver-path "$(dos "$BUILD/archivers")\\" --fades 0 --days 0 \
    --area 1=0 --area 2=0 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 \
    --extra1 '' --extra2 '' >/dev/null
}
cfg "$WORK/start/QmBackup.Cfg" "$(dos "$WORK/bbs")\\" "$(dos "$WORK/backup/new")\\"

# Every area off: ten skipped marks, the backup directory still made, the
# log entry and the closing banner still written, exit code 0; the last
# change of directory goes to the program's own directory.
(cd "$WORK/start" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -o "$WORK/trace" -e trace=chdir "$QMB" </dev/null >"$WORK/out" 2>&1)
check_eq "$?" 0 "exit code"
check_eq "$(grep -c 'Directory.*: skipped' "$WORK/out")" 10 "ten skipped marks: $(cat "$WORK/out")"
check "[ -d '$WORK/backup/new' ]" "backup directory made"
check_eq "$(grep -c 'System backed up on' "$WORK/bbs/Logs/Sysop.Log")" 1 "log entry"
# Headless, the closing banner repeats the opening one word for word, and a
# repeated line of a run is written once.
check_eq "$(grep -c '^Quillmar Backup v1.5$' "$WORK/out")" 1 "the banner once in a mail"
check_eq "$(grep -o 'chdir("[^"]*")' "$WORK/trace" | tail -n 1)" "chdir(\"$(dirname "$QMB")\")" "ends in the program's directory"

# A working directory under no mapped drive: the view starts at the root of
# C: (here mapped to $WORK/c), where QmBackup.Cfg is then read.
mkdir -p "$WORK/c" "$WORK/elsewhere"
cfg "$WORK/c/QmBackup.Cfg" 'C:\BBS\' 'C:\BACKUP\'
mkdir -p "$WORK/c/bbs"
"$BUILD/tools/mkhostcfg" --out "$WORK/c/bbs/Config.Qm" --logs-path 'D:\Logs\' >/dev/null
(cd "$WORK/elsewhere" && QMB_DRIVE_C="$WORK/c" QMB_DRIVE_D="$WORK/bbs" "$QMB" </dev/null >"$WORK/out2" 2>&1)
check_eq "$?" 0 "unmapped start: exit code: $(cat "$WORK/out2")"
check "[ -d '$WORK/c/BACKUP' ]" "QmBackup.Cfg read from C:\\, its backup directory made there"
finish
