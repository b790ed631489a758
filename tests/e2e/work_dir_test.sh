#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# work_dir_test.sh: a run works in a directory of its own inside the backup
# directory, with the real archivers and the real reader (7z). Host files
# named like area archives or the temporary archive, in a backup directory
# that is Main's own, are left as they are and backed up in Main; an area
# archive that vanishes during the run fails the combined archive and the
# previous one stays; a second run started after the lock file was removed
# never reports a backup with fewer areas, and never removes the first
# run's work; runs killed (kill -9, the whole process group) at random
# moments leave nothing the next run does not remove, and the previous
# combined archive survives each kill; 100 ARJTEMP.$nn left in a killed
# run's work directory do not stop arj; --check names the leftovers; the
# new combined archive is flushed before its rename and the directory
# after it, before anything old is removed (seen with strace).
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built unzip 7z arj

members() { unzip -Z1 "$1" 2>/dev/null | LC_ALL=C sort | tr '\n' ' '; }
own_dirs() { find "$1" -mindepth 1 -maxdepth 1 -type d -iname 'qmb.*' -printf '%f\n' | LC_ALL=C sort; }
temporaries() { find "$1" \( -name 'zi*' -o -name 'ARJTEMP.*' -o -iname 'qmb.new.*' \) -printf '%P\n'; }

# 1. Backup Path = Quillmar Path: host files named like area archives and
# like the temporary archive are the sysop's. Two nights: each time they
# are untouched and in Main's archive, and nothing of the run stays.
w=$WORK/same; make_site "$w"; make_config "$w" --backup-path "$(dos "$w/bbs")\\"
for f in msgs.zip Data.ZIP Extra1.zip qmb.new.zip; do echo "the sysop's $f" >"$w/bbs/$f"; done
sums=$(cd "$w/bbs" && md5sum msgs.zip Data.ZIP Extra1.zip qmb.new.zip)
for night in 1 2; do
  run_qmb "$w"
  check_eq "$RC" 0 "same directory, night $night: exit code ($(tail -n 3 "$w/out.txt" | tr '\n' '|'))"
  check_eq "$(cd "$w/bbs" && md5sum msgs.zip Data.ZIP Extra1.zip qmb.new.zip)" "$sums" \
    "same directory, night $night: host files changed"
  check_eq "$(members "$w/bbs/QMBackup.Zip")" "Data.Zip Main.Zip " "same directory, night $night: combined members"
  unzip -p "$w/bbs/QMBackup.Zip" Main.Zip >"$w/main.zip"
  check_eq "$(members "$w/main.zip")" "Bbs.Exe Config.Qm Data.ZIP Extra1.zip Notes.Txt msgs.zip qmb.new.zip " \
    "same directory, night $night: Main's members"
  check_eq "$(unzip -p "$w/main.zip" qmb.new.zip)" "the sysop's qmb.new.zip" "same directory, night $night: Main's copy"
  check_eq "$(own_dirs "$w/bbs")" "" "same directory, night $night: the work directory stayed"
done

# 2. An area archive removed during the run (a stand-in archiver deletes
# Main's archive while it packs Data): the combined archive is checked
# against the run's own list, fails (exit 10), and the previous one stays.
w=$WORK/vanish; make_site "$w"; make_config "$w" --archiver-path "$(dos "$w/fake")\\"
mkdir -p "$w/fake"
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$2" in *Data.Zip) a=\${2#C:}; a=\${a//\\\\//}; rm -f "\${a%/*}/Main.Zip" ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$w/fake/PkZip.Exe"
make_previous "$w"
run_qmb "$w"
check_eq "$RC" 10 "vanished area archive: exit code"
check "grep -q 'Main.Zip' '$w/out.txt' && grep -q 'Backup FAILED' '$w/out.txt'" "vanished area archive: not named"
check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "vanished area archive: previous combined archive changed"
check "grep -q 'Backup FAILED on' '$w/bbs/Logs/Sysop.Log'" "vanished area archive: the log says it was backed up"

# 3. A second run after the lock file was removed: the first stalls in
# Data's archiver; the lock goes; the second runs whole beside it and
# leaves the first run's work directory alone; then the first goes on.
# Whichever says "complete" has every area in its archive.
w=$WORK/twice; make_site "$w"; mkdir -p "$w/fake"
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$2" in *Data.Zip) echo \$\$ >"\$STALL_PID"; while [ ! -e "\$GO_ON" ]; do sleep 0.05; done ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$w/fake/PkZip.Exe"
make_config "$w" --archiver-path "$(dos "$w/fake")\\"
make_previous "$w"
(cd "$w/start" && STALL_PID=$w/stall.pid GO_ON=$w/go exec "$QMB" </dev/null >"$w/first.txt" 2>&1) & first=$!
for ((i = 0; i < 100; i++)); do [ -s "$w/stall.pid" ] && break; sleep 0.05; done
check "[ -s '$w/stall.pid' ]" "second run: the first never reached Data"
rm -f "$w/bk/QmBackup.Lck"
run_qmb "$w" STALL_PID=/dev/null GO_ON=/
check_eq "$RC" 0 "second run: exit code ($(tail -n 2 "$w/out.txt" | tr '\n' '|'))"
check_eq "$(members "$w/bk/QMBackup.Zip")" "Data.Zip Main.Zip " "second run: combined members"
check_eq "$(own_dirs "$w/bk" | grep -c '^Qmb\.Work\.')" 1 "second run: the first run's work directory was removed"
touch "$w/go"; wait $first; first_rc=$?
check_eq "$first_rc" 0 "second run: the first run's exit code ($(tail -n 2 "$w/first.txt" | tr '\n' '|'))"
for out in "$w/first.txt" "$w/out.txt"; do
  if grep -q 'Backup complete' "$out"; then
    check "grep -q 'Backup complete: 2 areas' '$out'" "second run: complete with fewer areas ($(grep 'Backup complete' "$out"))"
  fi
done
check_eq "$(members "$w/bk/QMBackup.Zip")" "Data.Zip Main.Zip " "second run: combined members at the end"
check_eq "$(own_dirs "$w/bk")" "" "second run: a work directory stayed"

# 4. kill -9 of the whole run (qmbackup and its archiver) at a random
# moment, a few dozen times with zip and arj. After each kill the previous
# combined archive is still there and good; the next run removes every
# leftover, names each, and succeeds.
kill_trials() {  # archiver ext trials
  local a=$1 e=$2 n=$3 t ms start
  w=$WORK/kill-$a; make_site "$w"; make_config "$w" --archiver "$a"
  head -c 300000 /dev/urandom >"$w/bbs/Data/Big.Dat"
  run_qmb "$w"
  check_eq "$RC" 0 "kill $a: the first run"
  start=$(date +%s%N); run_qmb "$w"; ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
  local removed=0
  for ((t = 0; t < n; t++)); do
    cp "$w/bk/QMBackup.$e" "$w/good.$e"
    (cd "$w/start" && exec setsid "$QMB" </dev/null >"$w/out.txt" 2>&1) & local pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % ms)))"
    kill -KILL -- "-$pid" 2>/dev/null; wait $pid 2>/dev/null
    for ((i = 0; i < 50; i++)); do kill -0 -- "-$pid" 2>/dev/null || break; sleep 0.02; done
    check "7z t '$w/bk/QMBackup.$e' >/dev/null 2>&1" "kill $a, trial $t: no good combined archive after the kill"
    local left; left=$(own_dirs "$w/bk")
    run_qmb "$w"
    check_eq "$RC" 0 "kill $a, trial $t: the next run ($(tail -n 2 "$w/out.txt" | tr '\n' '|'))"
    for d in $left; do
      check "grep -q 'Removed .*$d, left by a run' '$w/out.txt'" "kill $a, trial $t: $d not named as removed"
      removed=$((removed + 1))
    done
    check_eq "$(own_dirs "$w/bk")$(temporaries "$w/bk")" "" "kill $a, trial $t: leftovers after the next run"
  done
  echo "kill $a: $n trials, $removed leftover directories removed (a run takes about $ms ms)"
}
kill_trials ZIP Zip 16
kill_trials ARJ Arj 8

# 5. A killed arj run's work directory with ARJTEMP.$00 to $99 in it: the
# next arj run removes it, names it, and succeeds.
w=$WORK/arjtemp; make_site "$w"; make_config "$w" --archiver ARJ
mkdir -p "$w/bk/Qmb.Work.k1ll3d"
for ((n = 0; n < 100; n++)); do printf -v f 'ARJTEMP.$%02d' $n; echo half >"$w/bk/Qmb.Work.k1ll3d/$f"; done
(cd "$w/start" && "$QMB" --check >"$w/check.txt" 2>&1)
check "grep -q 'Leftovers.*Qmb.Work.k1ll3d.*the next run removes it' '$w/check.txt'" \
  "ARJTEMP: --check does not name the leftover ($(grep -i leftover "$w/check.txt"))"
run_qmb "$w"
check_eq "$RC" 0 "ARJTEMP: exit code ($(tail -n 2 "$w/out.txt" | tr '\n' '|'))"
check "grep -q 'Removed $w/bk/Qmb.Work.k1ll3d, left by a run' '$w/out.txt'" "ARJTEMP: the leftover not named"
check_eq "$(own_dirs "$w/bk")" "" "ARJTEMP: leftovers stayed"
check "7z t '$w/bk/QMBackup.Arj' >/dev/null 2>&1" "ARJTEMP: no good combined archive"

# 6. Durable before anything old goes, seen with strace in the run's own
# process: the new combined archive is flushed, then renamed over the old
# one, then the backup directory is flushed; only after that do the area
# archives and a purged dated archive go; the log entry is flushed after
# it is written.
if command -v strace >/dev/null; then
  w=$WORK/order; make_site "$w"; make_config "$w" --dated 1 --days 3
  echo old >"$w/bk/QMB-0101.Zip"; touch -d '2020-01-01' "$w/bk/QMB-0101.Zip"
  # (No leak detection under the sanitizers: it cannot work under ptrace.)
  (cd "$w/start" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -y -o "$w/trace.txt" -e trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat,rmdir,write \
    "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
  check_eq "$RC" 0 "fsync order: exit code ($(tail -n 2 "$w/out.txt" | tr '\n' '|'))"
  line_of() { grep -nE "$1" "$w/trace.txt" | head -n 1 | cut -d: -f1; }
  flush_new=$(line_of '^fsync\([0-9]+<[^>]*/Qmb\.Work\.[^/>]*/Qmb\.New\.Zip>\)')
  renamed=$(line_of '^rename(at2?)?\(.*Qmb\.New\.Zip.*QMB-[0-9]{4}\.Zip')
  flush_dir=$(line_of "^fsync\([0-9]+<$w/bk>\)")
  gone_area=$(line_of '^unlink(at)?\(.*Qmb\.Work\.[^/">]*(/|>, ")(Main|Data)\.Zip')
  gone_dated=$(line_of '^unlink(at)?\(.*QMB-0101\.Zip')
  log_write=$(line_of '^write\([0-9]+<[^>]*Sysop\.Log>')
  log_flush=$(line_of '^fsync\([0-9]+<[^>]*Sysop\.Log>\)')
  echo "fsync order: flush $flush_new, rename $renamed, directory flush $flush_dir, area archive unlink $gone_area, purge $gone_dated, log write $log_write, log flush $log_flush"
  check "[ -n '$flush_new' ] && [ -n '$renamed' ] && [ '$flush_new' -lt '$renamed' ]" "fsync order: rename before the archive's flush"
  check "[ -n '$flush_dir' ] && [ '$renamed' -lt '$flush_dir' ]" "fsync order: no directory flush after the rename"
  check "[ -n '$gone_area' ] && [ '$flush_dir' -lt '$gone_area' ]" "fsync order: an area archive removed before the directory flush"
  check "[ -n '$gone_dated' ] && [ '$flush_dir' -lt '$gone_dated' ]" "fsync order: purged before the directory flush"
  check "[ -n '$log_flush' ] && [ '$log_write' -lt '$log_flush' ]" "fsync order: the log entry not flushed after it is written"
  check "[ ! -e '$w/bk/QMB-0101.Zip' ]" "fsync order: the old dated archive not purged"
else
  echo "skipped: no strace"
fi

finish
