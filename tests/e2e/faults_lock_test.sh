#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# faults_lock_test.sh: two runs on one backup directory at once. The second
# refuses with a clear message and exit code 33 before it writes anything;
# the first goes on undisturbed and makes a whole combined archive. The
# purge-only run (-M) keeps out of a running backup the same way.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"

# The stand-in archiver pauses at the call whose arguments hold $PAUSE_ON
# until the file $GO exists (marking $READY meanwhile), then does the real
# work through the bridge.
mkdir -p "$WORK/fake"
cat >"$WORK/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$*" in
  *"\$PAUSE_ON"*) : >"\$READY"; while [ ! -e "\$GO" ]; do sleep 0.05; done ;;
esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$WORK/fake/PkZip.Exe"

wait_for() {  # file
  local i
  for ((i = 0; i < 150; i++)); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}
start_run() {  # root out-name args... ; pid in $!
  local r=$1 out=$2; shift 2
  (cd "$r/start" && PAUSE_ON=Data.Zip READY=$r/ready GO=$r/go exec "$QMB" "$@" </dev/null >"$r/$out" 2>&1) &
}

w=$WORK/site; make_site "$w"; make_config "$w" --archiver-path "$(dos "$WORK/fake")\\" --days 30
make_previous "$w"
echo old >"$w/bk/QMB-0101.Zip"; touch -d '2000-01-01' "$w/bk/QMB-0101.Zip"   # due for purging
echo new >"$w/bk/QMB-0102.Zip"   # the newest dated archive, never purged

# 1. Two runs started together: exactly one reaches the archiver, the other
# refuses at once with 33 and its message; the backup directory as the
# first left it at that moment is untouched by the second.
start_run "$w" out1.txt; p1=$!
start_run "$w" out2.txt; p2=$!
if ! wait_for "$w/ready"; then fail "no run reached the archiver"; fi
for ((i = 0; i < 100; i++)); do
  kill -0 $p1 2>/dev/null && kill -0 $p2 2>/dev/null || break; sleep 0.05
done
if kill -0 $p1 2>/dev/null; then first=$p1 second=$p2 out=out2.txt; else first=$p2 second=$p1 out=out1.txt; fi
wait $second; RC=$?
check_eq "$RC" 33 "second run: exit code ($(tr '\n' '|' <"$w/$out"))"
check "grep -q 'Another QMBackup run is using' '$w/$out' && grep -q 'Try again when it has finished' '$w/$out'" \
  "second run: no clear message"
check "! grep -q 'Directory: busy' '$w/$out'" "second run: it started archiving"
state=$(cd "$w/bk" && find . -type f -printf '%f %s %T@\n' | sort)

# 2. A purge-only run while the backup runs: refused the same way; the
# dated archive due for purging is still there.
(cd "$w/start" && exec "$QMB" -M </dev/null >"$w/outm.txt" 2>&1); RC=$?
check_eq "$RC" 33 "-M during a run: exit code ($(tr '\n' '|' <"$w/outm.txt"))"
check "[ -f '$w/bk/QMB-0101.Zip' ]" "-M during a run: purged while the backup ran"
check_eq "$(cd "$w/bk" && find . -type f -printf '%f %s %T@\n' | sort)" "$state" \
  "the refused runs changed the backup directory"

# 3. The first run then finishes as if alone: exit 0, a whole combined
# archive with both areas, a good log entry, nothing else left; and the
# lock is free again, for -M too.
: >"$w/go"
wait $first; RC=$?
check_eq "$RC" 0 "first run: exit code ($(tail -n 5 "$w/out1.txt" "$w/out2.txt" | tr '\n' '|'))"
check "unzip -tq '$w/bk/QMBackup.Zip' >/dev/null" "first run: combined archive damaged"
check_eq "$(unzip -Z1 "$w/bk/QMBackup.Zip" | sort | tr '\n' ' ')" "Data.Zip Main.Zip " "first run: combined archive contents"
check_eq "$(grep -c 'System backed up on' "$w/bbs/Logs/Sysop.Log")" 1 "first run: one good log entry"
check_eq "$(left_behind "$w/bk")" "QMB-0102.Zip" "first run: files left behind"
(cd "$w/start" && exec "$QMB" -M </dev/null >"$w/outm.txt" 2>&1); RC=$?
check_eq "$RC" 0 "-M after the run: exit code ($(tr '\n' '|' <"$w/outm.txt"))"
finish
