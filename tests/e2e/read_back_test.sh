#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# read_back_test.sh: each archive is read back by two 7z runs started
# together, the test (`7z t`) and the listing (`7z l -slt`). Both must
# succeed: either one failing, killed or reading nothing fails the archive;
# either one hanging is ended, with the other, by a break. A stand-in 7z on
# PATH acts for one of the two runs of one archive and hands everything
# else to the real 7z.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built 7z
REAL7Z=$(command -v 7z)

# The stand-in: for the run COMMAND (t or l) of an archive whose name holds
# NAME, do ACTION; every other run is the real 7z's.
make_reader() {  # dir command name action
  mkdir -p "$1"
  cat >"$1/7z" <<EOS
#!/bin/bash
archive=\${@: -1}
if [ "\$1" = "$2" ] && [[ \$archive == *"$3"* ]]; then
  case "$4" in
    fail) echo "ERROR: \$archive: Can't open as archive" >&2; exit 2 ;;
    kill) kill -9 \$\$ ;;
    nothing) exit 0 ;;
    hang) echo \$\$ >"$1/hung.pid"; exec sleep 30 ;;
  esac
fi
exec "$REAL7Z" "\$@"
EOS
  chmod +x "$1/7z"
}
wait_for_file() {  # file
  local i
  for ((i = 0; i < 150; i++)); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

# 1. Both runs of one archive are under way at the same time: each waits
# (10 s at most) for the other's mark, so one after the other they fail.
# (Only where this process may use two CPUs or more.)
if [ "$(nproc)" -gt 1 ]; then
  w=$WORK/together; make_site "$w"; make_config "$w"; mkdir -p "$w/path"
  cat >"$w/path/7z" <<EOS
#!/bin/bash
archive=\${@: -1}
case \$archive in
  *Data.Zip|*Qmb.New.*)
    mark=$w/\$1.\${archive##*/}; other=$w/\$([ "\$1" = t ] && echo l || echo t).\${archive##*/}
    touch "\$mark"
    for ((i = 0; i < 100; i++)); do [ -e "\$other" ] && break; sleep 0.1; done
    [ -e "\$other" ] || { echo "alone" >&2; exit 9; } ;;
esac
exec "$REAL7Z" "\$@"
EOS
  chmod +x "$w/path/7z"
  run_qmb "$w" PATH="$w/path:$PATH"
  check_eq "$RC" 0 "together: exit code [$(tail -n 4 "$w/out.txt" | tr '\n' '|')]"
  check_eq "$(cd "$w" && ls t.* l.* 2>/dev/null | sed 's/Qmb\.New\..*/Qmb.New/' | sort | tr '\n' ' ')" \
    "l.Data.Zip l.Qmb.New t.Data.Zip t.Qmb.New " "together: both runs of each archive"
  check_eq "$(unzip -Z1 "$w/bk/QMBackup.Zip" | sort | tr '\n' ' ')" "Data.Zip Main.Zip " "together: the combined archive"
fi

# On one CPU the two would only take turns: the listing starts once the
# test has ended.
w=$WORK/one-cpu; make_site "$w"; make_config "$w"; mkdir -p "$w/path"
cat >"$w/path/7z" <<EOS
#!/bin/bash
archive=\${@: -1}
[[ \$archive == *Data.Zip ]] || exec "$REAL7Z" "\$@"
if [ "\$1" = l ]; then [ -e "$w/t.end" ] && echo after >"$w/order" || echo during >"$w/order"; fi
"$REAL7Z" "\$@"; rc=\$?
[ "\$1" = t ] && touch "$w/t.end"
exit \$rc
EOS
chmod +x "$w/path/7z"
(cd "$w/start" && PATH="$w/path:$PATH" exec taskset -c "$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')" \
  "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 0 "one CPU: exit code"
check_eq "$(cat "$w/order" 2>/dev/null)" after "one CPU: the listing of Data.Zip began"

# 2. One of the two fails: the archive fails, the previous combined
# archive stays, nothing is left behind.
# command  archive  action  what the report says
cases=(
  "l Data.Zip fail Data Directory: the archive failed its test"
  "t Data.Zip fail Data Directory: the archive failed its test"
  "l Data.Zip nothing Data Directory: the archive failed its test"
  "l Data.Zip kill Data Directory: the reader 7z was killed by signal 9 while it read back"
  "t Qmb.New fail QMBackup.Zip: FAILED: the archive failed its test"
  "l Qmb.New kill QMBackup.Zip: FAILED: the reader 7z was killed by signal 9 while it read back"
)
n=0
for c in "${cases[@]}"; do
  set -- $c; cmd=$1 on=$2 action=$3; shift 3; said="$*"
  n=$((n + 1)); w=$WORK/f$n; name="7z $cmd of $on: $action"
  make_site "$w"; make_config "$w"; make_previous "$w"
  make_reader "$w/path" "$cmd" "$on" "$action"
  run_qmb "$w" PATH="$w/path:$PATH"
  check_eq "$RC" 10 "$name: exit code"
  check "grep -qF '$said' '$w/out.txt'" "$name: the report [$(grep -E "Data|QMBackup" "$w/out.txt" | head -4 | tr '\n' '|')]"
  check_eq "$(left_behind "$w/bk")" "" "$name: files left behind"
  check "grep -q 'Backup FAILED on' '$w/bbs/Logs/Sysop.Log'" "$name: the log entry"
  if [ "$on" = Qmb.New ]; then
    check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "$name: the previous combined archive changed"
  else
    check_eq "$(unzip -Z1 "$w/bk/QMBackup.Zip" | tr '\n' ' ')" "Main.Zip " "$name: the new combined archive"
  fi
done

# 3. One of the two hangs until a break: the run stops with both readers,
# leaving the previous combined archive and no log entry.
# command  archive  signal  exit code
cases=("l Data.Zip INT 255" "t Qmb.New TERM 143")
for c in "${cases[@]}"; do
  set -- $c; cmd=$1 on=$2 sig=$3 want=$4
  n=$((n + 1)); w=$WORK/h$n; name="7z $cmd of $on hangs, SIG$sig"
  make_site "$w"; make_config "$w"; make_previous "$w"
  make_reader "$w/path" "$cmd" "$on" hang
  log_before=$(cat "$w/bbs/Logs/Sysop.Log")
  (cd "$w/start" && PATH="$w/path:$PATH" exec "$QMB" </dev/null >"$w/out.txt" 2>&1) &
  pid=$!
  if ! wait_for_file "$w/path/hung.pid"; then
    fail "$name: the reader never hung"; kill -KILL $pid; wait $pid; continue
  fi
  kill -s "$sig" $pid
  wait $pid; RC=$?
  check_eq "$RC" "$want" "$name: exit code"
  hung=$(cat "$w/path/hung.pid")
  check "[ ! -e /proc/$hung ] || ! grep -q sleep /proc/$hung/cmdline" "$name: the hanging reader outlived the run"
  check "! pgrep -f -- '$w/bk' >/dev/null" "$name: a reader outlived the run"
  check_eq "$(left_behind "$w/bk")" "" "$name: files left behind"
  check_eq "$(find "$w/bk" -mindepth 1 -type d | wc -l)" 0 "$name: the work directory left behind"
  check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "$name: the previous combined archive changed"
  check_eq "$(cat "$w/bbs/Logs/Sysop.Log")" "$log_before" "$name: an interrupted run wrote a log entry"
done

finish
