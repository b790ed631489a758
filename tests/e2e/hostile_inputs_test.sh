#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hostile_inputs_test.sh: what someone who may write a part of the
# installation, or a sysop's typo, could make a run do: every case ends in
# a refusal or a failure that names the file and the cause, never in a
# success, and nothing outside the program's own files is written.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z

# --- a Sysop.Log that is a symbolic link to another file ----------------------
# Whoever may write the logs directory could point the log at any file the
# run may write: the entry is not appended there, nor is that file cut at
# an end-of-file mark; the run stops with run-time error 5, naming the link.
s=$WORK/loglink; small_site "$s"; mkdir -p "$s/start"; mv "$s/w/QmBackup.Cfg" "$s/start/"
printf 'precious\x1Atail' >"$WORK/victim"
cp "$WORK/victim" "$WORK/victim.before"
ln -sf "$WORK/victim" "$s/h/Logs/Sysop.Log"
run_qmb "$s" --check
check_eq "$RC" 1 "--check with Sysop.Log a link: exit code"
check "grep -q '^PROBLEM  Sysop.Log .*/Logs/Sysop.Log: a symbolic link: the run would stop with run-time error 5' '$s/out.txt'" \
  "--check names the link (got: $(grep Sysop.Log "$s/out.txt"))"
run_qmb "$s"
check_eq "$RC" 5 "a run with Sysop.Log a link: exit code"
check "grep -qF 'Runtime error 5 (access denied)' '$s/out.txt'" "the run says run-time error 5"
check "grep -qF \"$s/h/Logs/Sysop.Log: a symbolic link, not written through; make Sysop.Log a file of its own there\" '$s/out.txt'" \
  "the run names the link and what to do (got: $(tail -2 "$s/out.txt"))"
check "! grep -q 'Backup complete' '$s/out.txt'" "no success line"
check "cmp -s '$WORK/victim' '$WORK/victim.before'" "the link's target is untouched"

# --- -B with a dated archive's name -----------------------------------------
# An archive named with -B is never purged; one named QMB-nnnn would be
# counted and purged as a dated one, so such a name is refused up front.
s=$WORK/bdated; small_site "$s" --dated 1 --days 1; mkdir -p "$s/start"; mv "$s/w/QmBackup.Cfg" "$s/start/"
for name in QMB-0101 qmb-12; do
  run_qmb "$s" -B "$name"
  check_eq "$RC" 1 "-B $name: exit code"
  check "grep -qF 'Archive name \"$name\" given with -B cannot be used: it has the form of a dated archive (QMB-nnnn), which the purge deletes.' '$s/out.txt'" \
    "-B $name: the reason (got: $(grep -i 'given with -B' "$s/out.txt"))"
  check "[ -z \"\$(ls -A '$s/b')\" ]" "-B $name: nothing made in the backup directory"
  run_qmb "$s" -B "$name" --check
  check "grep -q '^PROBLEM  Archive name .*which the purge deletes' '$s/out.txt'" "--check -B $name names the problem"
done
run_qmb "$s" -B QMB-KEEP
check_eq "$RC" 0 "-B QMB-KEEP, which no purge counts, is taken"

# --- a drive mapped to a directory that is not there --------------------------
# A typo in the drive map (the README's cron line sets three) is named with
# its value, not taken for a drive left unmapped.
s=$WORK/drivemap; small_site "$s"
(cd "$s/w" && env QMB_DRIVE_C="$WORK/no-such-dir" "$QMB" --check </dev/null >"$s/out.txt" 2>&1)
check "grep -qF 'C: QMB_DRIVE_C=$WORK/no-such-dir names no directory' '$s/out.txt'" \
  "--check: QMB_DRIVE_C set to a missing directory is named (got: $(head -2 "$s/out.txt"))"
check "! grep -qF 'is not mapped' '$s/out.txt'" "--check: QMB_DRIVE_C is set, not called unmapped"
(cd "$s/w" && env QMB_DRIVE_C="$WORK/no-such-dir" "$QMB" </dev/null >"$s/out.txt" 2>&1)
check_eq "$?" 1 "a run with QMB_DRIVE_C a missing directory: exit code"
check "grep -qF 'C: QMB_DRIVE_C=$WORK/no-such-dir names no directory: set it to the directory that holds C:' '$s/out.txt'" \
  "the run names the variable's value (got: $(tail -2 "$s/out.txt"))"

finish
