#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# headless_capture_test.sh: the archiver's output in a --verbose run without a
# terminal (as under cron). Every line the archiver writes is a line of its
# own, whole and in order, between its area's "busy" and "done" marks, also
# when there are thousands of them; and a line the archiver wrote before it
# went quiet is in the output while it is still quiet, not only at its end.
# Without --verbose, a failed archiver's last lines are reported whole, also
# after far more output than is kept.
. "$(dirname "$0")/lib.sh" "$1"

require_built

w=$WORK/inst; h=$w/bbs
mkdir -p "$h/Data" "$w/bk" "$w/start" "$w/fake"
: >"$h/Sysop.Log"; echo a >"$h/Bbs.Exe"; echo b >"$h/Data/Users.Dat"
# Before packing Main the stand-in writes two lines and waits (at most ten
# seconds) for the test's flag; before Data it writes a line with a tab and
# 5,000 numbered lines.
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$2" in
  *Main.Zip)
    echo "STANDIN first"; echo "STANDIN second"
    for ((i = 0; i < 200; i++)); do [ -e "$w/go" ] && break; sleep 0.05; done ;;
  *Data.Zip) printf 'tabbed\nTAB\there\n'; seq -f 'line %g of many' 1 5000 ;;
esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$w/fake/PkZip.Exe"
"$BUILD/tools/mkhostcfg" --out "$h/Config.Qm" --data-path "$(dos "$h/Data")\\" --logs-path "$(dos "$h")\\" >/dev/null
"$BUILD/tools/mkqmcfg" --out "$w/start/QmBackup.Cfg" --host-path "$(dos "$h")\\" --backup-path "$(dos "$w/bk")\\" \
  --archiver-path "$(dos "$w/fake")\\" --fades 0 --dated 0 --days 0 --archiver 1 \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 \
  --extra1 '' --extra2 '' >/dev/null

out=$w/out.txt
(cd "$w/start" && exec "$QMB" --verbose </dev/null >"$out" 2>&1) &
pid=$!
shown=no
for ((i = 0; i < 100; i++)); do
  grep -qx 'STANDIN second' "$out" 2>/dev/null && { shown=yes; break; }
  sleep 0.05
done
check_eq "$shown" yes "a quiet archiver's lines are in the output while it waits"
touch "$w/go"
wait $pid; RC=$?
check_eq "$RC" 0 "exit code ($(tail -n 3 "$out" | tr '\n' '|'))"

# Line numbers of the marks and of the stand-in's lines.
at() { grep -nx -m1 -- "$1" "$out" | cut -d: -f1; }
busy=$(at 'Main Directory: busy'); first=$(at 'STANDIN first'); second=$(at 'STANDIN second')
done_=$(at 'Main Directory: done')
check "[ -n '$busy' ] && [ -n '$first' ] && [ -n '$second' ] && [ -n '$done_' ] &&
  [ $busy -lt $first ] && [ $first -lt $second ] && [ $second -lt $done_ ]" \
  "Main: busy, the archiver's lines, done, in that order (lines $busy $first $second $done_)"
check_eq "$(grep -c 'STANDIN' "$out")" 2 "each of the stand-in's lines once"
check_eq "$(grep -x 'line [0-9]* of many' "$out" | cmp - <(seq -f 'line %g of many' 1 5000) && echo same)" same \
  "5,000 lines of the archiver whole and in order"
check_eq "$(grep -cx 'TAB     here' "$out")" 1 "a tab after a line's end goes to column 9, as on the console"
dbusy=$(at 'Data Directory: busy'); dfirst=$(at 'line 1 of many'); dlast=$(at 'line 5000 of many')
ddone=$(at 'Data Directory: done')
check "[ -n '$dbusy' ] && [ -n '$ddone' ] && [ $dbusy -lt ${dfirst:-0} ] && [ ${dlast:-0} -lt $ddone ]" \
  "Data's lines between its busy and done marks"

# Without --verbose: Data's archiver writes 100,000 lines and fails; its
# last lines are the report's, whole.
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$2" in
  *Data.Zip) seq -f 'line %g of many' 1 100000; echo "STANDIN gives up"; exit 3 ;;
esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
(cd "$w/start" && exec "$QMB" --full </dev/null >"$out" 2>&1); RC=$?
check_eq "$RC" 10 "a failed area: exit code 10"
check "grep -q 'STANDIN gives up' '$out' && grep -q 'line 100000 of many' '$out' && grep -q 'line 99990 of many' '$out'" \
  "the failed archiver's last lines reported ($(grep -c . "$out") lines)"
check_eq "$(grep -c 'of many' "$out")" "$(grep -c '^ *line [0-9]* of many$' "$out")" "each reported line whole"
check "! grep -q 'line 1 of many' '$out'" "only the last lines"
finish
