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

finish
