#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# list_test.sh: `--list` and `--list ARCHIVE` through the built program,
# against what the reader itself lists. A set of three dated archives (one
# with an area fewer) and the usual one, newest first, with their times,
# sizes and areas; one archive's areas with each file's name, size and
# time; the same in a pipe and on a terminal; nothing written anywhere.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z zip unzip tmux
export TMPDIR=$WORK/tmp; mkdir -p "$TMPDIR"   # where --list reads area archives

s=$WORK/site; small_site "$s" --dated 1 >/dev/null
printf 'more\r\n' >"$s/h/Data/More.Dat"
run_at() { (cd "$s/w" && at_fake_time -f "$1" "$QMB" "${@:2}") </dev/null >/dev/null 2>&1; }
run_at "2026-12-22 02:30:00"
run_at "2026-12-23 02:30:00"
small_site "$s" --dated 1 --area 2=0 >/dev/null   # the last night without Data
run_at "2026-12-24 02:30:00"
small_site "$s" --dated 0 --area 2=0 >/dev/null
(cd "$s/w" && "$QMB") </dev/null >/dev/null 2>&1
touch -d '2026-12-22 02:31' "$s/b/QMB-1222.Zip"; touch -d '2026-12-23 02:31' "$s/b/QMB-1223.Zip"
touch -d '2026-12-24 02:31' "$s/b/QMB-1224.Zip"; touch -d '2026-12-21 09:15' "$s/b/QMBackup.Zip"
check_eq "$(ls "$s/b" | grep -v -e Lck -e '^QmBackup.Sta$' | tr '\n' ' ')" "QMB-1222.Zip QMB-1223.Zip QMB-1224.Zip QMBackup.Zip " "the set"
snapshot() { find "$s" -printf '%p %s %T@\n' | LC_ALL=C sort; }   # the installation and its backups
before=$(snapshot)

# What the reader says: the area archives a combined archive holds.
areas_7z() { 7z l -slt "$1" | sed -n 's/^Path = \([A-Za-z0-9]*\)\.Zip$/\1/p' | tr '\n' ' ' | sed 's/ $//'; }

# 1. The set, newest first.
out=$(cd "$s/w" && "$QMB" --list </dev/null 2>&1); rc=$?
check_eq "$rc" 0 "--list: exit code [$out]"
check_eq "$(head -1 <<<"$out")" "Backups in $s/b, newest first:" "--list: the heading"
check "sed -n 2p <<<\"\$out\" | grep -Eq '^Name +Time +Bytes +Areas$'" "--list: the column heads [$(sed -n 2p <<<"$out")]"
want=
for n in QMB-1224.Zip QMB-1223.Zip QMB-1222.Zip QMBackup.Zip; do
  want+="$n $(date -r "$s/b/$n" '+%Y-%m-%d %H:%M') $(stat -c %s "$s/b/$n") $(areas_7z "$s/b/$n")|"
done
got=$(tail -n +3 <<<"$out" | sed -E 's/  +/ /g' | tr '\n' '|')
check_eq "$got" "$want" "--list: the rows against 7z l and stat"
check_eq "$(areas_7z "$s/b/QMB-1224.Zip")" "Main" "fixture: the last night without Data"
# Aligned: each column starts where its head does.
col=$(sed -n 2p <<<"$out" | awk '{print index($0, "Areas")}')
check_eq "$(tail -n +3 <<<"$out" | awk -v c="$col" 'substr($0, c - 2, 2) != "  " || substr($0, c, 1) == " "' | wc -l)" 0 \
  "--list: the Areas column aligned"

# 2. One archive, by its name in the backup directory and by its path.
out=$(cd "$s/w" && "$QMB" --list QMB-1223.Zip </dev/null 2>&1); rc=$?
check_eq "$rc" 0 "--list ARCHIVE: exit code [$out]"
check_eq "$(head -1 <<<"$out")" "$s/b/QMB-1223.Zip: 2026-12-23 02:31, $(stat -c %s "$s/b/QMB-1223.Zip") bytes, 2 areas" \
  "--list ARCHIVE: the heading"
check "sed -n 2p <<<\"\$out\" | grep -Eq '^Area +Name +Bytes +Time$'" "--list ARCHIVE: the column heads"
mkdir -p "$WORK/by-hand" && (cd "$WORK/by-hand" && 7z x -y "$s/b/QMB-1223.Zip" >/dev/null)
want=
for a in $(areas_7z "$s/b/QMB-1223.Zip"); do
  want+=$(7z l -slt "$WORK/by-hand/$a.Zip" | awk -v a="$a" '
    /^----------/ { on = 1; next }
    on && /^Path = / { p = substr($0, 8) }
    on && /^Size = / { z = substr($0, 8) }
    on && /^Modified = / { printf "%s %s %s %s|", a, p, z, substr($0, 12, 19) }')
done
got=$(tail -n +3 <<<"$out" | sed -E 's/  +/ /g' | tr '\n' '|')
check_eq "$got" "$want" "--list ARCHIVE: each area's files against 7z l"
out2=$("$QMB" --list "$s/b/QMB-1223.Zip" </dev/null 2>&1)
check_eq "$out2" "$out" "--list by path: the same lines"

# 3. On a terminal: the same plain lines.
tmux_start lst "cd '$s/w' && TERM=xterm-256color '$QMB' --list > /dev/tty; echo EXIT=\$?; sleep 30"
tmux_wait_for lst "EXIT=" 10 || fail "--list on a terminal never ended"
term=$(tmux capture-pane -p -t lst | sed '/^EXIT=/,$d')
plain=$(cd "$s/w" && "$QMB" --list </dev/null 2>&1)
check_eq "$term" "$plain" "--list on a terminal: the lines of a pipe"

# 4. Refused: no QmBackup.Cfg (a run's notice), no such archive, a file
# that is no archive.
mkdir -p "$WORK/none"
out=$(cd "$WORK/none" && "$QMB" --list </dev/null 2>&1); rc=$?
check_eq "$rc" 1 "--list without QmBackup.Cfg: exit code"
check "grep -qF 'Configuration file not found!' <<<\"\$out\"" "--list without QmBackup.Cfg: the notice [$out]"
out=$(cd "$s/w" && "$QMB" --list QMB-0101.Zip </dev/null 2>&1); rc=$?
check_eq "$rc" 1 "--list of a missing archive: exit code"
check "grep -qF 'Nothing to list' <<<\"\$out\" && grep -qF 'QMB-0101.Zip: missing' <<<\"\$out\"" "--list of a missing archive: said so [$out]"
echo "no archive" >"$WORK/none/Bad.Zip"
out=$(cd "$WORK/none" && "$QMB" --list Bad.Zip </dev/null 2>&1); rc=$?
check_eq "$rc" 1 "--list of a damaged archive: exit code"
check "grep -qF 'cannot be read as an archive' <<<\"\$out\"" "--list of a damaged archive: said so [$out]"
rm "$WORK/none/Bad.Zip"; rm -rf "$WORK/by-hand"
check_eq "$(snapshot)" "$before" "--list wrote nothing"
check_eq "$(ls -A "$TMPDIR")" "" "--list left something in TMPDIR"

finish
