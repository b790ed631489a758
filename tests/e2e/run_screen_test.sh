#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_screen_test.sh: the backup run screen in a real terminal (tmux, 80x25)
# while a run is under way: the box, its labels, the marks as the areas go
# by, the "Archiving " line, and the archiver's output inside the activity
# window (columns 11..68, rows 15..24) only. A slow stand-in archiver in
# the archiver directory holds the run at known points.
. "$(dirname "$0")/lib.sh" "$1"

command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
require_built

w=$WORK/inst; h=$w/bbs
mkdir -p "$h/Data" "$h/Msgs" "$w/bk" "$w/start" "$w/fake"
: >"$h/Sysop.Log"; echo a >"$h/Bbs.Exe"; echo b >"$h/Data/Users.Dat"; echo c >"$h/Msgs/One.Msg"; echo s >"$w/start/S.Txt"
# The stand-in prints two lines and waits before packing Main, and waits
# again before Msgs; a flag file lets the test release it.
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
hold() { echo "\$1"; echo "second line of \$1"; while [ ! -e "$w/go-\$2" ]; do sleep 0.05; done; }
case "\$2" in
  *Main.Zip) hold "STANDIN packing main" main ;;
  *Msgs.Zip) hold "STANDIN packing msgs" msgs ;;
esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$w/fake/PkZip.Exe"
"$BUILD/tools/mkhostcfg" --out "$h/Config.Qm" --data-path "$(dos "$h/Data")\\" --msgs-path "$(dos "$h/Msgs")\\" \
  --logs-path "$(dos "$h")\\" >/dev/null
"$BUILD/tools/mkqmcfg" --out "$w/start/QmBackup.Cfg" --host-path "$(dos "$h")\\" --backup-path "$(dos "$w/bk")\\" \
  --archiver-path "$(dos "$w/fake")\\" --fades 0 --dated 0 --days 0 --archiver 1 \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=1 \
  --extra1 '' --extra2 '' >/dev/null

S=qmb-runscreen-$$
tmux_start "$S" "cd '$w/start' && TERM=xterm-256color '$QMB'; echo EXIT=\$?; sleep 30"

row() { tmux_screen "$S" | sed -n "${1}p"; }           # row n of the pane
# Characters of a row as a list of code points, so that columns of the
# box-drawing characters count one each.
cells() {  # col row count
  local LC_ALL=C.UTF-8 line; line=$(row "$2"); line=${line:$(($1 - 1)):$3}
  printf '%-*s\n' "$3" "$line"
}
ucell() { cells "$1" "$2" 1; }

check "tmux_wait_for '$S' 'STANDIN packing main' 10" "the stand-in archiver's output appeared"
screen=$(tmux_screen "$S")
check "row 7 | grep -q '\\[ Progress \\]'" "top border with Progress"
check "row 14 | grep -q '\\[ Activity \\]'" "bottom border with Activity"
check_eq "$(ucell 13 7)$(ucell 66 7)" "┌┐" "top corners at columns 13 and 66"
check_eq "$(ucell 13 14)$(ucell 66 14)" "└┘" "bottom corners"
check_eq "$(ucell 13 10)$(ucell 66 10)" "││" "side lines"
check "row 8 | grep -q 'Main Directory.*Menu Directory'" "labels of row 8"
check "row 10 | grep -q 'File Directory.*Message Directory'" "labels of row 10"
check "row 13 | grep -q 'Archiving QMBackup.Zip'" "the Archiving line"
check_eq "$(ucell 17 8)" "∙" "Main busy while its archiver runs"
check_eq "$(ucell 17 9)" " " "Data not marked yet"
# The archiver's output stands at the window's left column, on its top rows.
check_eq "$(cells 11 15 20)" "STANDIN packing main" "output at column 11, row 15"
check_eq "$(cells 11 16 28)" "second line of STANDIN packi" "second line on row 16"
check_eq "$(cells 10 15 1)$(cells 10 16 1)" "  " "nothing just left of the window"
check_eq "$(echo "$screen" | grep -c 'STANDIN')" 2 "the output shows once, nowhere else"
check "tmux capture-pane -e -p -t '$S' | sed -n 15p | grep -Eq $'\\e\\\\[([0-9;]*;)?(90|1;30|38;5;8|38;2;85;85;85)m[^\\e]*STANDIN'" \
  "output in dark grey"

touch "$w/go-main"
check "tmux_wait_for '$S' 'STANDIN packing msgs' 10" "the run reached Msgs"
check_eq "$(ucell 17 8)$(ucell 17 9)$(ucell 17 10)$(ucell 46 8)" "√√--" "Main, Data done; File, Menu skipped"
check_eq "$(ucell 46 10)" "∙" "Msgs busy"
check "! tmux_screen '$S' | grep -q 'STANDIN packing main'" "the window was cleared for the next run"
check_eq "$(tmux_screen "$S" | grep -n 'STANDIN packing msgs' | head -1 | cut -d: -f1)" 15 "new output at the window's top"

touch "$w/go-msgs"
tmux_wait_for "$S" "EXIT=0" 20 || { fail "the run ended with exit code 0"; tmux_screen "$S"; }
check "[ -f '$w/bk/QMBackup.Zip' ]" "combined archive made"

finish
