#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# faults_interrupt_test.sh: a run that loses its archiver or is itself
# stopped half-way. The archiver killed in the middle of an area or of the
# combined archive, and Ctrl-C (SIGINT) or SIGTERM at those two moments:
# no temporary or half-written archive is left in the backup directory,
# the previous combined archive is unchanged, the host's files are intact,
# and the exit code and Sysop.Log tell the truth (a failed run's entry says
# so; an interrupted run writes none). One Ctrl-C comes from the keyboard
# of a real terminal (tmux), which must be back in cooked mode afterwards.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"

# The stand-in archiver stops at the call whose archive holds $STALL_ON:
# it writes a few bytes where the archive goes (a half-written archive),
# records its pid, and waits to be killed or stopped. Other calls go to the
# real bridge.
make_stalling_archiver() {  # dir
  mkdir -p "$1"
  cat >"$1/PkZip.Exe" <<EOF
#!/bin/bash
case "\$2" in
  *"\$STALL_ON"*)
    a=\${2#C:}; a=\${a//\\\\//}
    echo "half-written" >"\$a"
    echo "packing \$a"
    echo \$\$ >"\$STALL_PID"
    exec sleep 30 ;;
  *) exec "$ARCH/PkZip.Exe" "\$@" ;;
esac
EOF
  chmod +x "$1/PkZip.Exe"
}

wait_for_file() {  # file [tenths]
  local i
  for ((i = 0; i < ${2:-150}; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# stall-on  how  exit-code  log-entry (failed|none)
cases=(
  "Data.Zip kill 10 failed"
  "Qmb.New kill 10 failed"
  "Data.Zip INT 255 none"
  "Qmb.New INT 255 none"
  "Data.Zip TERM 143 none"
  "Qmb.New TERM 143 none"
)
n=0
for c in "${cases[@]}"; do
  set -- $c; on=$1 how=$2 want=$3 entry=$4
  n=$((n + 1)); w=$WORK/c$n; name="$on/$how"
  make_site "$w"
  make_stalling_archiver "$w/fake"
  make_config "$w" --archiver-path "$(dos "$w/fake")\\"
  make_previous "$w"
  host_before=$(tree_sum "$w/bbs" Sysop.Log)
  log_before=$(cat "$w/bbs/Logs/Sysop.Log")
  (cd "$w/start" && STALL_ON=$on STALL_PID=$w/stall.pid exec "$QMB" </dev/null >"$w/out.txt" 2>&1) &
  pid=$!
  if ! wait_for_file "$w/stall.pid"; then
    fail "$name: the archiver never reached $on"; kill -KILL $pid; wait $pid; continue
  fi
  case $how in
    kill) kill -KILL "$(cat "$w/stall.pid")" ;;
    *) kill -s "$how" $pid ;;
  esac
  wait $pid; RC=$?
  check_eq "$RC" "$want" "$name: exit code ($(tail -n 5 "$w/out.txt" | tr '\n' '|'))"
  check_eq "$(left_behind "$w/bk")" "" "$name: temporary or area archives left behind"
  if [ "$name" = Data.Zip/kill ]; then
    # The run goes on without Data; the previous archive held no copy of it
    # to carry over, so the new one holds the areas made.
    check_eq "$(unzip -Z1 "$w/bk/QMBackup.Zip" 2>&1 | tr '\n' ' ')" "Main.Zip " "$name: new combined archive"
  else
    check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "$name: previous combined archive changed"
  fi
  check_eq "$(tree_sum "$w/bbs" Sysop.Log)" "$host_before" "$name: host's files changed"
  log=$(cat "$w/bbs/Logs/Sysop.Log")
  case $entry in
    none) check_eq "$log" "$log_before" "$name: an interrupted run wrote a log entry" ;;
    failed)
      check "grep -q 'Backup FAILED on' '$w/bbs/Logs/Sysop.Log'" "$name: log entry does not say the backup failed"
      check "! grep -q 'System backed up on' '$w/bbs/Logs/Sysop.Log'" "$name: log entry says backed up" ;;
  esac
  check "[ ! -e /proc/$(cat "$w/stall.pid") ] || ! grep -q sleep /proc/$(cat "$w/stall.pid")/cmdline 2>/dev/null" \
    "$name: the archiver outlived the run"
done

# The archiver killed in the middle of an area on a first run (no previous
# combined archive): the new one is made of the whole areas only; what the
# killed archiver left of Data.Zip is not packed as if it were whole.
w=$WORK/first; make_site "$w"
make_stalling_archiver "$w/fake"
make_config "$w" --archiver-path "$(dos "$w/fake")\\"
(cd "$w/start" && STALL_ON=Data.Zip STALL_PID=$w/stall.pid exec "$QMB" </dev/null >"$w/out.txt" 2>&1) & pid=$!
if wait_for_file "$w/stall.pid"; then kill -KILL "$(cat "$w/stall.pid")"; fi
wait $pid; RC=$?
check_eq "$RC" 10 "first run, Data killed: exit code"
check_eq "$(unzip -Z1 "$w/bk/QMBackup.Zip" 2>&1 | tr '\n' ' ')" "Main.Zip " "first run, Data killed: combined archive contents"
check_eq "$(left_behind "$w/bk")" "" "first run, Data killed: files left behind"

# The real archiver, really interrupted: zip is packing a big area when the
# run gets SIGINT; zip's own temporary file (in the run's work directory)
# and the area archives go with that directory.
w=$WORK/real; make_site "$w"
head -c 40000000 /dev/urandom >"$w/bbs/Big.Dat"
make_config "$w"
make_previous "$w"
(cd "$w/start" && exec "$QMB" </dev/null >"$w/out.txt" 2>&1) & pid=$!
for ((i = 0; i < 150; i++)); do
  [ -n "$(find "$w/bk" -maxdepth 2 -name 'zi*' -size +100k 2>/dev/null)" ] && break; sleep 0.05
done
check "[ -n \"\$(find '$w/bk' -maxdepth 2 -name 'zi*')\" ]" "real zip: its temporary file never appeared in the work directory"
kill -INT $pid; wait $pid; RC=$?
check_eq "$RC" 255 "real zip + SIGINT: exit code"
check_eq "$(left_behind "$w/bk")" "" "real zip + SIGINT: files left behind"
check_eq "$(find "$w/bk" -mindepth 1 -type d | wc -l)" 0 "real zip + SIGINT: the work directory left behind"
check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "real zip + SIGINT: previous combined archive changed"

# Ctrl-C from the keyboard of a terminal while the combined archive is
# being made: 255, the terminal in cooked mode with echo, the cursor shown,
# the main screen back; nothing left behind.
w=$WORK/tty; make_site "$w"
make_stalling_archiver "$w/fake"
make_config "$w" --archiver-path "$(dos "$w/fake")\\"
make_previous "$w"
S=qmb-faults-int-$$
tmux_start "$S" env TERM=xterm-256color STALL_ON=Qmb.New STALL_PID="$w/stall.pid" sh -c \
  "trap : INT; cd '$w/start' && '$QMB'; echo \$? >'$w/rc'; stty -a >'$w/stty'; exec sleep 60"
if wait_for_file "$w/stall.pid"; then
  tmux send-keys -t "$S" C-c
  wait_for_file "$w/stty" 100
  check_eq "$(cat "$w/rc" 2>/dev/null)" 255 "tty Ctrl-C: exit code"
  check "grep -Eq '(^| )icanon( |$)' '$w/stty' && grep -Eq '(^| )echo( |$)' '$w/stty'" \
    "tty Ctrl-C: terminal not in cooked mode with echo: $(tr '\n' ' ' <"$w/stty" 2>/dev/null)"
  check_eq "$(tmux display -p -t "$S" '#{alternate_on}#{cursor_flag}')" "01" "tty Ctrl-C: main screen, cursor shown"
  check_eq "$(left_behind "$w/bk")" "" "tty Ctrl-C: files left behind"
  check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "tty Ctrl-C: previous combined archive changed"
else
  fail "tty Ctrl-C: the archiver never reached the combined archive: $(tmux_screen "$S")"
fi
finish
