#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# settings_test.sh: "qmbackup.conf" and the QMB_ variables as a run reads
# them: a bad key or value (in the file or a variable) stops the run before
# anything is touched, with the file's Linux path, the line and the reason;
# good settings and no settings let the run go on as before.
. "$(dirname "$0")/lib.sh" "$1"

require_built zip

BANNER_LINES=3

# Run headless in the case's start directory: sets OUT (after the banner) and RC.
run() {  # dir [env assignments...]
  local d=$1; shift
  (cd "$d/w" && env "$@" "$QMB" </dev/null >"$d/out" 2>&1)
  RC=$?
  OUT=$(tail -n +$((BANNER_LINES + 1)) "$d/out")
}
untouched() {  # dir what
  U=$1
  check '[ -z "$(ls -A "$U/b")" ]' "$2: the backup directory was written to"
  check '[ ! -s "$U/h/Logs/Sysop.Log" ]' "$2: a log entry was written"
}
notice() { printf '\n        %s\n\n        Nothing was done. The settings are described in "man qmbackup".' "$1"; }

# --- refusals: the file's line, or the variable ----------------------------
#     name           file's text                              variable            notice's first line
while IFS='|' read -r name text var want; do
  d=$WORK/$name; small_site "$d"
  printf '%b' "$text" >"$d/w/qmbackup.conf"
  if [ -n "$var" ]; then run "$d" "$var"; else run "$d"; fi
  check_eq "$RC" 1 "$name: exit code"
  check_eq "$OUT" "$(notice "${want//@/$d/w/qmbackup.conf}")" "$name: notice"
  untouched "$d" "$name"
done <<'CASES'
unknown-key|# where copies go\n\nofsite = nas:bbs\n||@:3: unknown key "ofsite" (the keys are offsite, metrics_file, subdirectories, no_subdirectories, full_every)
bad-remote|offsite = /mnt/usb\n||@:1: offsite: not an rclone remote and path: "/mnt/usb" has no ":" (write "remote:path")
bad-path|offsite = nas:bbs\nmetrics_file = metrics.prom\n||@:2: metrics_file: not a full path: "metrics.prom" does not start with "/"
bad-variable|offsite = nas:bbs\n|QMB_OFFSITE=nowhere|QMB_OFFSITE (environment): not an rclone remote and path: "nowhere" has no ":" (write "remote:path")
CASES

# --- --check tells the same refusal among its lines ------------------------
d=$WORK/unknown-key
(cd "$d/w" && "$QMB" --check </dev/null >"$d/check" 2>&1); RC=$?
check_eq "$RC" 1 "--check of a bad settings file: exit code"
check 'grep -qxF "PROBLEM  Settings           $d/w/qmbackup.conf:3: unknown key \"ofsite\" (the keys are offsite, metrics_file, subdirectories, no_subdirectories, full_every)" "$d/check"' \
  "--check of a bad settings file: no PROBLEM line"

# --- no file, no variables: the run as it always was ----------------------
d=$WORK/none; small_site "$d"
run "$d"
check_eq "$RC" 0 "no settings: exit code"
check '[ -s "$d/b/QMBackup.Zip" ]' "no settings: no combined archive"

# --- good settings; an empty variable turning the file's off-site copy off --
d=$WORK/good; small_site "$d"
printf '# off-site copy\noffsite = nas:bbs\n' >"$d/w/qmbackup.conf"
# No rclone configuration defines "nas": the backup is made, its off-site
# copy fails (exit code 12; offsite_test.sh copies to a real server).
: >"$WORK/rclone.conf"
run "$d" QMB_METRICS_FILE=/nonexistent/dir/qmbackup.prom RCLONE_CONFIG="$WORK/rclone.conf"
check_eq "$RC" 12 "good settings: exit code"
check 'grep -q "^Off-site copy FAILED" "$d/out"' "good settings: the off-site copy to nas:bbs tried"
check '[ -s "$d/b/QMBackup.Zip" ]' "good settings: no combined archive"

# An empty variable wins over the file too: no off-site copy, a clean run.
d=$WORK/off; small_site "$d"
printf '# off-site copy, turned off below\noffsite = nas:bbs\n' >"$d/w/qmbackup.conf"
run "$d" QMB_OFFSITE= QMB_METRICS_FILE="$d/qmbackup.prom"
check_eq "$RC" 0 "off-site turned off by the variable: exit code [$OUT]"
check '[ -s "$d/b/QMBackup.Zip" ]' "off-site turned off by the variable: no combined archive"

# --- an unreadable file is refused, not taken for no settings ---------------
plain_user
if [ ${#AS_USER[@]} -gt 0 ] || [ "$(id -u)" -ne 0 ]; then
  d=$WORK/unreadable; small_site "$d"
  printf 'offsite = nas:bbs\n' >"$d/w/qmbackup.conf"; chmod 000 "$d/w/qmbackup.conf"
  [ ${#AS_USER[@]} -gt 0 ] && chmod -R a+rwX "$d" && chmod 000 "$d/w/qmbackup.conf"
  (cd "$d/w" && "${AS_USER[@]}" "$QMB" </dev/null >"$d/out" 2>&1); RC=$?
  check_eq "$RC" 1 "unreadable settings: exit code"
  check 'grep -qF "$d/w/qmbackup.conf: cannot be read (access denied)" "$d/out"' "unreadable settings: notice"
  untouched "$d" "unreadable settings"
fi

finish
