#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# results_test.sh: the run's result for programs. `--json` for a good run
# with its off-site copy (to a real SFTP server on 127.0.0.1, see
# offsite_lib.sh), a run whose copy fails, a run whose areas fail, a refused
# run, --offsite and --check, each parsed with jq: standard output holds the
# one object and nothing else, and a run with --json makes the same backup
# as one without. The metrics file after each run passes `promtool check
# metrics` and keeps the last success across a failed night. The password
# is in none of it.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/offsite_lib.sh"
require_built rclone jq promtool unzip

json_run() {  # root args... ; RC, the JSON in root/out.json, standard error in root/err.txt
  local r=$1; shift
  (cd "$r/w" && "$QMB" --json "$@" </dev/null >"$r/out.json" 2>"$r/err.txt")
  RC=$?
  cp "$r/out.json" "$WORK/json.$((++N))"
}
N=0
jqe() {  # root filter what ; the filter must hold for root/out.json
  jq -e "$2" "$1/out.json" >/dev/null || fail "$3: $(jq -c . "$1/out.json" 2>&1 | head -c 2000)"
}
metric() { sed -n "s/^$2 //p" "$1"; }
promtool_ok() {  # file what
  promtool check metrics <"$1" >"$WORK/promtool.txt" 2>&1 || fail "$2: promtool: $(cat "$WORK/promtool.txt")"
  cp "$1" "$WORK/metrics.$((++N))"
}

serve_sftp || exit 1
w=$WORK/site; small_site "$w" --dated 1 --days 3
M=$WORK/metrics/qmbackup.prom; mkdir -p "$WORK/metrics"
printf 'offsite = offsite:bbs\nmetrics_file = %s\n' "$M" >"$w/w/qmbackup.conf"

# 1. A good run: one object on one line, nothing else on standard output.
json_run "$w"
check_eq "$RC" 0 "good run: exit code"
check_eq "$(wc -l <"$w/out.json")" 1 "good run: one line on standard output"
jqe "$w" '.program == "qmbackup" and .command == "backup" and .exit_code == 0 and .result == "ok"' "good run: head"
jqe "$w" '(.areas | length) == 10 and .areas[0].name == "Main" and .areas[0].state == "done" and
  .areas[0].files == 2 and .areas[0].archive_size > 0 and .areas[1].state == "done" and .areas[2].state == "skipped"' \
  "good run: areas"
jqe "$w" '.archive.state == "done" and (.archive.name | test("^QMB-[0-9]{4}\\.Zip$")) and .archive.size > 0 and
  .files == 3 and .files_left_out == 0 and (.duration_ms | type) == "number"' "good run: archive"
jqe "$w" '.offsite.state == "done" and .offsite.destination == "offsite:bbs/" + .archive.name and
  .offsite.size == .archive.size and (.offsite.hash | length) > 0 and .offsite.failed_step == null' "good run: off-site"
name=$(jq -r .archive.name "$w/out.json")
check "cmp -s '$w/b/$name' '$SFTP_DIR/bbs/$name'" "good run: the copy there is the archive here"
check "[ ! -s '$w/err.txt' ] || ! grep -q 'FAILED' '$w/err.txt'" "good run: no failure on standard error"
promtool_ok "$M" "good run"
check_eq "$(metric "$M" qmbackup_last_run_exit_code)" 0 "good run: the exit code metric"
check_eq "$(metric "$M" qmbackup_last_run_offsite_ok)" 1 "good run: the off-site metric"
check_eq "$(metric "$M" qmbackup_last_run_archive_bytes)" "$(jq .archive.size "$w/out.json")" "good run: archive bytes"
first_success=$(metric "$M" qmbackup_last_success_timestamp_seconds)
check "[ -n '$first_success' ]" "good run: a last success time"

# --json changes nothing the run does: the same run without it makes an
# archive of the same members and sizes, and the same kind of log entry.
listing() { unzip -Z1 "$1" | LC_ALL=C sort | tr '\n' ' '; }
json_members=$(listing "$w/b/$name")
(cd "$w/w" && "$QMB" </dev/null >"$w/plain.txt" 2>&1); RC=$?
check_eq "$RC" 0 "without --json: exit code"
check_eq "$(listing "$w/b/$name")" "$json_members" "without --json: the same archive members"
check "grep -q '^Off-site copy complete' '$w/plain.txt'" "without --json: the text it writes instead"
first_success=$(metric "$M" qmbackup_last_success_timestamp_seconds)
check_eq "$(grep -c 'Backup' "$w/h/Logs/Sysop.Log")" 2 "a log entry for each run, with and without --json"

# 2. The copy fails (a read-only server): exit 12 in the object and the
# metrics, rclone's lines in the object, the last success kept.
serve_sftp --read-only || exit 1
sleep 1  # a later end time than the good run's
json_run "$w"
check_eq "$RC" 12 "failed copy: exit code"
jqe "$w" '.exit_code == 12 and .result == "offsite-failed" and .archive.state == "done"' "failed copy: head"
jqe "$w" '.offsite.state == "failed" and .offsite.failed_step == "copy" and (.offsite.rclone_lines | length) > 0 and
  .offsite.destination == null' "failed copy: off-site"
check "grep -q '^Off-site copy FAILED' '$w/err.txt'" "failed copy: the failure still on standard error"
promtool_ok "$M" "failed copy"
check_eq "$(metric "$M" qmbackup_last_run_exit_code)" 12 "failed copy: the exit code metric"
check_eq "$(metric "$M" qmbackup_last_run_offsite_ok)" 0 "failed copy: the off-site metric"
check_eq "$(metric "$M" qmbackup_last_success_timestamp_seconds)" "$first_success" "failed copy: the last success kept"
check "[ '$(metric "$M" qmbackup_last_backup_timestamp_seconds)' -gt '$first_success' ]" \
  "failed copy: the backup made here counts"

# --check with the read-only server: its row is a problem, exit 1.
json_run "$w" --check
check_eq "$RC" 1 "--check, read-only remote: exit code"
jqe "$w" '.command == "check" and .exit_code == 1 and
  ([.checks[] | select(.what == "Off-site" and .verdict == "PROBLEM")] | length) == 1' "--check, read-only remote"

# 3. --check with the server writable: reachable, writable, what it holds;
# the probe leaves nothing there.
serve_sftp || exit 1
before=$(ls -A "$SFTP_DIR/bbs")
json_run "$w" --check
check_eq "$RC" 0 "--check: exit code"
jqe "$w" '([.checks[] | select(.what == "Off-site" and .verdict == "ok" and
  (.text | test("^offsite:bbs: reachable and writable; holds 1 archive, the newest QMB-[0-9]{4}\\.Zip of ")))] | length) == 1' \
  "--check: the off-site row"
check_eq "$(ls -A "$SFTP_DIR/bbs")" "$before" "--check: nothing left behind there"
# A path not made yet there: the probe goes where it would be made, and
# makes no directory.
printf 'offsite = offsite:not/yet\n' >"$w/w/qmbackup.conf"
json_run "$w" --check
jqe "$w" '([.checks[] | select(.what == "Off-site" and .verdict == "ok" and (.text | test("not made yet")))] | length) == 1' \
  "--check, new path: the row"
check "[ ! -e '$SFTP_DIR/not' ]" "--check, new path: no directory left behind"
printf 'offsite = offsite:bbs\nmetrics_file = %s\n' "$M" >"$w/w/qmbackup.conf"

# 4. --offsite as JSON, and its metrics.
json_run "$w" --offsite
check_eq "$RC" 0 "--offsite: exit code"
jqe "$w" '.command == "offsite" and .result == "ok" and .offsite.state == "done" and .archive == null' "--offsite"
promtool_ok "$M" "--offsite"
check_eq "$(metric "$M" qmbackup_last_run_offsite_ok)" 1 "--offsite: the off-site metric"

# --restore as JSON: what was restored, in its lines.
json_run "$w" --restore "$WORK/restored"
check_eq "$RC" 0 "--restore: exit code"
jqe "$w" '.command == "restore" and .result == "ok" and
  ([.lines[] | select(.kind == "info" and (.text | startswith("Restored Main")))] | length) == 1' "--restore"
check "cmp -s '$w/h/Data/Users.Dat' '$WORK/restored/Data/Users.Dat'" "--restore: a file given back"

# --list as JSON: the set with each archive's areas; --list ARCHIVE: each
# area's files.
json_run "$w" --list
check_eq "$RC" 0 "--list: exit code"
jqe "$w" '.command == "list" and (.listed | length) >= 1 and .listed[0].size > 0 and
  ([.listed[0].areas[].name] == ["Main", "Data"]) and .listed[0].areas[0].files == null' "--list"
json_run "$w" --list "$name"
check_eq "$RC" 0 "--list ARCHIVE: exit code"
jqe "$w" '(.listed | length) == 1 and .listed[0].name == "'"$name"'" and
  ([.listed[0].areas[1].files[].name] == ["Users.Dat"]) and .listed[0].areas[1].files[0].size == 13' "--list ARCHIVE"

# 5. Areas that fail (no archiver): exit 10, each area's cause, no copy.
bare=$(bare_qmb "$w")
make_failing() {
  "$MKQM" --out "$w/w/QmBackup.Cfg" --host-path "$(dos "$w/h")\\" --backup-path "$(dos "$w/b")\\" \
    --archiver-path "$(dos "$WORK/no-archivers")\\" --fades 0 --dated 1 --days 3 --area 1=1 --area 2=1 \
    --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 >/dev/null
}
make_failing
(cd "$w/w" && "$bare" --json </dev/null >"$w/out.json" 2>"$w/err.txt"); RC=$?; cp "$w/out.json" "$WORK/json.$((++N))"
check_eq "$RC" 10 "failed areas: exit code"
jqe "$w" '.result == "failed" and .areas[0].state == "failed" and .areas[0].cause == "program-not-found" and
  .offsite.state == "not-run" and (.offsite.reason | test("this run failed"))' "failed areas"
promtool_ok "$M" "failed areas"
check_eq "$(metric "$M" qmbackup_last_run_areas_failed)" 2 "failed areas: the metric"

# 6. A refused run (a bad setting) still answers with one object.
printf 'offsite = nowhere\n' >"$w/w/qmbackup.conf"
json_run "$w"
check_eq "$RC" 1 "refused: exit code"
jqe "$w" '.exit_code == 1 and .result == "refused" and .archive == null and .areas == []' "refused"

# 7. The password, plain or obscured, in no object and no metrics file.
obscured=$(sed -n 's/^pass = //p' "$RCLONE_CONFIG")
for f in "$WORK"/json.* "$WORK"/metrics.* "$w"/*.txt; do
  check "! grep -qF -e '$SFTP_PASS' -e '$obscured' '$f'" "the password in $f"
done
finish
