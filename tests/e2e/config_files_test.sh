#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# config_files_test.sh: the built program against missing, damaged, foreign
# and unreadable configuration files: the exact notices, the exit codes, and
# that nothing of the run (title, archives, log entry) happens after a stop.
# One good installation shows the run going on past the two files, with the
# -A choice replacing a bad archiver row for that run only.
. "$(dirname "$0")/lib.sh" "$1"

require_built zip

BANNER_LINES=3

setup() { small_site "$@"; }

# Run the program headless in the case's start directory: sets OUT (what it
# wrote after the banner) and RC. Optional wrapper command first.
run() {  # dir [wrapper...] -- [args...]
  local d=$1; shift
  local wrap=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do wrap+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  (cd "$d/w" && "${wrap[@]}" "$QMB" "$@" </dev/null >"$d/out" 2>&1)
  RC=$?
  OUT=$(tail -n +$((BANNER_LINES + 1)) "$d/out")
}

# Nothing of a backup happened: no archive, no log entry.
untouched() {  # dir what
  U=$1
  check '[ -z "$(ls -A "$U/b")" ]' "$2: the backup directory was written to"
  check '[ ! -s "$U/h/Logs/Sysop.Log" ]' "$2: a log entry was written"
}

# The notice's first words, the file's Linux path and what is wrong, the remedy.
notice_no_cfg() { printf '\n        Configuration file not found!\n        %s\n\n        Run QMBACKUP -C to create one.' "$1"; }

# --- missing QmBackup.Cfg, or a directory of that name -------------------
d=$WORK/nocfg; setup "$d"; rm "$d/w/QmBackup.Cfg"
run "$d" --
check_eq "$RC" 1 "no QmBackup.Cfg: exit code"
check_eq "$OUT" "$(notice_no_cfg "$d/w/QmBackup.Cfg: missing")" "no QmBackup.Cfg: notice"
untouched "$d" "no QmBackup.Cfg"
mkdir "$d/w/QmBackup.Cfg"
run "$d" --
check_eq "$RC" 1 "QmBackup.Cfg a directory: exit code"
check_eq "$OUT" "$(notice_no_cfg "$d/w/QmBackup.Cfg: a directory, not a file")" "QmBackup.Cfg a directory: notice"
# The commands of plain lines read it before the console starts: the same
# notice, on standard error (no banner comes first).
rmdir "$d/w/QmBackup.Cfg"
(cd "$d/w" && "$QMB" --restore "$d/r" </dev/null >"$d/out" 2>"$d/err"); RC=$?
check_eq "$RC" 1 "--restore without QmBackup.Cfg: exit code"
check_eq "$(cat "$d/out")" "" "--restore without QmBackup.Cfg: nothing on standard output"
check "grep -qF 'Configuration file not found!' '$d/err' && grep -qF '$d/w/QmBackup.Cfg: missing' '$d/err'" \
  "--restore without QmBackup.Cfg: the notice on standard error [$(cat "$d/err")]"

# --- missing Config.Qm: after QmBackup.Cfg was read, before the title ----
d=$WORK/nohost; setup "$d"; rm "$d/h/Config.Qm"
run "$d" --
check_eq "$RC" 1 "no Config.Qm: exit code"
check_eq "$OUT" $'\n'"        $(dos "$d/h")\\Config.Qm not found!"$'\n'"        $d/h/Config.Qm: missing" "no Config.Qm: notice"
untouched "$d" "no Config.Qm"

# --- files shorter than their records -------------------------------------
for size in 0 521; do
  d=$WORK/shortcfg$size; setup "$d"
  head -c $size "$d/w/QmBackup.Cfg" >"$d/cut" && cp "$d/cut" "$d/w/QmBackup.Cfg"
  run "$d" --
  check_eq "$RC" 100 "QmBackup.Cfg of $size bytes: exit code"
  check_eq "$OUT" $'\n'"        QmBackup.Cfg is damaged: it is $size bytes long, the record needs 522."$'\n\n'"        Delete it and run QMBACKUP -C to create a new one." \
    "QmBackup.Cfg of $size bytes: notice"
  check 'cmp -s "$d/cut" "$d/w/QmBackup.Cfg"' "QmBackup.Cfg of $size bytes: the file was changed"
  untouched "$d" "QmBackup.Cfg of $size bytes"
done
d=$WORK/shorthost; setup "$d"
head -c 804 "$d/h/Config.Qm" >"$d/cut" && cp "$d/cut" "$d/h/Config.Qm"
run "$d" --
check_eq "$RC" 100 "short Config.Qm: exit code"
check_eq "$OUT" $'\n'"        $(dos "$d/h")\\Config.Qm is damaged: it is 804 bytes long, the record needs 7076."$'\n\n'"        Check the Host Path set with QMBACKUP -C, or restore the host's Config.Qm." \
  "short Config.Qm: notice"
untouched "$d" "short Config.Qm"

# --- an archiver row outside 1..4 stops the run before the title ----------
for index in 0 5 255; do
  d=$WORK/index$index; setup "$d" --raw-index $index
  run "$d" --
  check_eq "$RC" 201 "archiver row $index: exit code"
  check_eq "$OUT" $'\n'"        QmBackup.Cfg names archiver $index, which is not one of 1 to 4."$'\n\n'"        Run QMBACKUP -C to choose one, or name one with -A ZIP, ARJ, LHA or RAR." \
    "archiver row $index: notice"
  untouched "$d" "archiver row $index"
done

# --- a foreign record (revision 3, bad row) runs with -A for this run -------
d=$WORK/good; setup "$d" --revision 3 --raw-index 9
cp "$d/w/QmBackup.Cfg" "$d/before"
run "$d" -- -A zip
check_eq "$RC" 0 "good run with -A: exit code"
check '[ -f "$d/b/QMBackup.Zip" ]' "good run with -A: no combined archive QMBackup.Zip"
check 'cmp -s "$d/before" "$d/w/QmBackup.Cfg"' "good run with -A: QmBackup.Cfg was changed"

# --- unreadable files ------------------------------------------------------
# Root reads any file, so the program then runs as an unprivileged user.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv (util-linux) is needed when run as root"; exit 1; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$WORK"
fi
open_up() { chmod -R a+rwX "$1"; }

# Read-only files are read: the run goes on to the missing Config.Qm.
d=$WORK/readonly; setup "$d"; open_up "$d"; rm "$d/h/Config.Qm"
chmod 444 "$d/w/QmBackup.Cfg"
run "$d" "${as_user[@]}" --
check_eq "$RC" 1 "read-only QmBackup.Cfg: exit code"
check '[[ "$OUT" == *"Config.Qm not found!"* ]]' "read-only QmBackup.Cfg: it was not read [$OUT]"

# Denied for a moment: read once it may be (in the background), denied for
# good: given up after about ten seconds. Both run side by side.
d1=$WORK/denied-briefly; setup "$d1"; open_up "$d1"; rm "$d1/h/Config.Qm"
d2=$WORK/denied; setup "$d2"; open_up "$d2"
chmod 000 "$d1/w/QmBackup.Cfg" "$d2/h/Config.Qm"
(sleep 1; chmod 644 "$d1/w/QmBackup.Cfg") &
opener=$!
start=$SECONDS
run "$d1" "${as_user[@]}" -- &
brief=$!
run "$d2" "${as_user[@]}" --
rc2=$RC out2=$OUT took=$((SECONDS - start))
wait $brief; wait $opener
run_out1=$(tail -n +$((BANNER_LINES + 1)) "$d1/out")
check '[[ "$run_out1" == *"Config.Qm not found!"* ]]' "briefly denied QmBackup.Cfg: not read after the denial [$run_out1]"
check_eq "$rc2" 5 "unreadable Config.Qm: exit code"
check_eq "$out2" $'\n'"        $(dos "$d2/h")\\Config.Qm cannot be read: access was denied for 10 seconds."$'\n\n'"        Check that the file may be read and that no other program holds it." \
  "unreadable Config.Qm: notice"
check '[ $took -ge 9 ] && [ $took -le 14 ]' "unreadable Config.Qm: gave up after $took s, not about 10"
untouched "$d2" "unreadable Config.Qm"

finish
