#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# terminal_restore_test.sh: a run stopped by Ctrl-C, SIGTERM or SIGHUP in
# the middle of its screens gives the terminal back as it found it: cooked
# mode with echo, the main screen, a visible cursor; Ctrl-C ends with 255
# as Ctrl-Break did, the others with 128 + the signal number.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8

require_built

# Screen fades on: the run spends about two seconds in its title screen.
mkdir -p "$WORK/bbs/Logs" "$WORK/backup" "$WORK/start"
echo >"$WORK/bbs/Logs/Sysop.Log"
"$BUILD/tools/mkhostcfg" --out "$WORK/bbs/Config.Qm" --logs-path "$(dos "$WORK/bbs/Logs")\\" >/dev/null
"$BUILD/tools/mkqmcfg" --out "$WORK/start/QmBackup.Cfg" --host-path "$(dos "$WORK/bbs")\\" \
  --backup-path "$(dos "$WORK/backup")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
  --fades 1 --dated 0 --days 0 --area 1=1 --area 2=0 --area 3=0 --area 4=0 --area 5=0 \
  --area 6=0 --area 7=0 --area 8=0 --extra1 '' --extra2 '' >/dev/null

# stop-how expected-exit-code
cases=(
  "keys:C-c 255"
  "signal:TERM 143"
  "signal:HUP 129"
)
n=0
for c in "${cases[@]}"; do
  how=${c% *} want=${c#* }
  n=$((n + 1)); d=$WORK/case$n; mkdir -p "$d"
  S=qmb-restore-$$-$n
  # The outer shell survives the signal (its trap is reset for the child),
  # then records what the terminal looks like afterwards.
  tmux_start "$S" env TERM=xterm-256color sh -c \
    "trap : INT TERM HUP; cd '$WORK/start' && sh -c 'echo \$\$ >\"$d/pid\"; exec \"$QMB\"'; \
     echo \$? >'$d/rc'; stty -a >'$d/stty'; exec sleep 60"
  if ! tmux_wait_for "$S" 'Version 1\.5' 10; then
    fail "$how: the title screen never showed"
    continue
  fi
  case $how in
    keys:*) tmux send-keys -t "$S" "${how#keys:}" ;;
    signal:*) kill -s "${how#signal:}" "$(cat "$d/pid")" ;;
  esac
  for ((i = 0; i < 50; i++)); do [ -s "$d/stty" ] && break; sleep 0.1; done
  check_eq "$(cat "$d/rc" 2>/dev/null)" "$want" "$how: exit code"
  check "grep -Eq '(^| )icanon( |$)' '$d/stty' && grep -Eq '(^| )echo( |$)' '$d/stty'" \
    "$how: terminal not back in cooked mode with echo: $(tr '\n' ' ' <"$d/stty" 2>/dev/null)"
  check_eq "$(tmux display -p -t "$S" '#{alternate_on}#{cursor_flag}')" "01" "$how: main screen, cursor shown"
done
finish
