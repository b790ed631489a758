#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_rows_test.sh: `qmbackup --check` answers "will tonight work?" for
# what stops a run though every path is in place: a run holding the lock
# now, a backup directory too full for the next run, area files the user
# may not read, a Sysop.Log or a configuration file that is a FIFO (never a
# hang: every program start here is under `timeout`), a reader on PATH that
# does not really read, a damaged newest archive (a short row, none of the
# reader's own lines), and the note of how many backups the settings keep.
# Permissions are tried as nobody when the tests run as root.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z zip timeout
plain_user

# check DIR [args...]: --check started in DIR/w as the plain user, with
# PATH as given in $CHECK_PATH (default: this one); output in OUT, exit
# code in RC.
# The reader's test archive goes to a temporary directory of the test's
# own, which must be empty again after every check.
mkdir -m 1777 "$WORK/tmp"
check_in() {
  local d=$1; shift
  OUT=$(cd "$d/w" && PATH=${CHECK_PATH:-$PATH} TMPDIR=$WORK/tmp timeout 20 "${AS_USER[@]}" "$QMB" --check "$@" 2>&1)
  RC=$?
  [ -z "$(ls -A "$WORK/tmp")" ] || fail "the check left $(ls -A "$WORK/tmp") in TMPDIR"
}
row() { grep -E "$1" <<<"$OUT"; }
site() {  # dir [mkqmcfg options...]: a small site the plain user owns, after one clean run
  small_site "$@"
  chmod -R a+rwX "$1"
  (cd "$1/w" && timeout 60 "${AS_USER[@]}" "$QMB" </dev/null >/dev/null 2>&1) || fail "the first run in $1 failed"
}

# --- a clean site: every new row says ok, exit 0 ----------------------------
s=$WORK/clean; site "$s"
check_in "$s"
check_eq "$RC" 0 "clean: exit code [$OUT]"
check "row '^ok +Run lock +no run holds C:.*QmBackup.Lck$' >/dev/null" "clean: the lock row [$OUT]"
check "row '^ok +Free space +[0-9.]+ [kMGT]?B free, the next run needs about 1.0 MB \(area archives and new combined archive of [0-9]+ bytes each, as QMBackup.Zip is, and 1.0 MB to spare\)$' >/dev/null" \
  "clean: the free-space row with its figures [$OUT]"
check "row '^ok +Archive reader +7z: .*: reads a test archive right$' >/dev/null" "clean: the reader row [$OUT]"
check "! row 'may not read' >/dev/null" "clean: no unreadable files [$OUT]"

# --- the notes of how many backups are kept ---------------------------------
row_kept() { row '^note +Backups kept +' | sed -E 's/^note +Backups kept +//'; }
check_eq "$(row_kept)" "one: each run replaces QMBackup.Zip; Dated Backups on and Days to Keep 7 would keep 8 nights (qmbackup -C)" \
  "kept, the defaults"
README=$(cd "$(dirname "$0")/../.." && pwd)/README.md
line=$(row '^note +Backups kept')
check "grep -qxF -- \"\$line\" '$README'" "README: the example's Backups kept line is the program's [$line]"
for case in "1 7|8 nights: Dated Backups on makes one QMB-MMDD.Zip a day and Days to Keep 7 keeps tonight's and those of the 7 days before (older ones purged after a clean run)" \
            "1 1|2 nights: Dated Backups on makes one QMB-MMDD.Zip a day and Days to Keep 1 keeps tonight's and those of the 1 day before (older ones purged after a clean run)" \
            "1 0|no limit: Dated Backups on makes one QMB-MMDD.Zip a day and Days to Keep 0 purges none, until the disk is full (a day's name comes back a year later)" \
            "0 5|one: each run replaces QMBackup.Zip; Dated Backups on and Days to Keep 5 would keep 6 nights (qmbackup -C); Days to Keep alone purges only dated archives"; do
  read -r dated days <<<"${case%%|*}"
  "$MKQM" --out "$s/w/QmBackup.Cfg" --host-path "$(dos "$s/h")\\" --backup-path "$(dos "$s/b")\\" \
    --archiver-path "$(dos "$ARCH")\\" --fades 0 --dated "$dated" --days "$days" \
    --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 >/dev/null
  chmod a+r "$s/w/QmBackup.Cfg"
  check_in "$s"
  check_eq "$(row_kept)" "${case#*|}" "kept, Dated Backups $dated, Days to Keep $days"
done
check_in "$s" -B Nightly
check_eq "$(row_kept)" "one: each run with -B Nightly replaces Nightly.Zip" "kept, a name given with -B"

# --- a run holding the lock now: the row names its process ------------------
# The run's archiver waits until it is let go, so the run holds its lock
# while --check asks.
s=$WORK/locked; mkdir -p "$s/fake"; small_site "$s" --archiver-path "$(dos "$s/fake")\\"
cat >"$s/fake/PkZip.Exe" <<EOF
#!/bin/bash
: >"$s/ready"; while [ ! -e "$s/go" ]; do sleep 0.05; done
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$s/fake/PkZip.Exe"
chmod -R a+rwX "$s"
(cd "$s/w" && exec timeout 60 "${AS_USER[@]}" "$QMB" </dev/null >"$s/run.out" 2>&1) &
for ((i = 0; i < 150; i++)); do [ -e "$s/ready" ] && break; sleep 0.1; done
holder=$(pgrep -x qmbackup -P $! || true)
check_in "$s"
: >"$s/go"; wait
check_eq "$RC" 1 "lock held: exit code [$OUT]"
check "row '^PROBLEM +Run lock +a run holds C:.*QmBackup.Lck now \(process ${holder:-[0-9]+}\): another run started meanwhile is refused \(exit code 33\)$' >/dev/null" \
  "lock held: the row and the run's process [$holder] [$OUT]"
check_in "$s"
check "row '^ok +Run lock' >/dev/null" "lock let go: the row [$OUT]"

# --- area files the user may not read ---------------------------------------
s=$WORK/unread; site "$s"
printf 'secret\r\n' >"$s/h/Data/Secret.Dat"; printf 'more\r\n' >"$s/h/Data/Zz.Dat"
chmod 000 "$s/h/Data/Secret.Dat" "$s/h/Data/Zz.Dat"
check_in "$s"
check_eq "$RC" 1 "unreadable: exit code [$OUT]"
check "row '^PROBLEM +Data Directory +2 files this user may not read \(Secret.Dat, Zz.Dat\): a run leaves them out \(exit code 11\); make them readable, or run qmbackup as their owner$' >/dev/null" \
  "unreadable: the row names both files [$OUT]"
check "row '^ok +Data Directory +C:.*: 3 files match' >/dev/null" "unreadable: the area's own row [$OUT]"
run_out=$(cd "$s/w" && timeout 60 "${AS_USER[@]}" "$QMB" </dev/null 2>&1); rc=$?
check_eq "$rc" 11 "unreadable: the run then leaves them out [$(tail -4 <<<"$run_out")]"

# --- Sysop.Log, QmBackup.Cfg and Config.Qm as FIFOs: rows, never a hang -----
s=$WORK/fifo; site "$s"
rm "$s/h/Logs/Sysop.Log"; mkfifo -m 666 "$s/h/Logs/Sysop.Log"
check_in "$s"
check_eq "$RC" 1 "Sysop.Log a FIFO: exit code [$OUT]"
check "row '^PROBLEM +Sysop.Log +C:.*Sysop.Log = .*/Sysop.Log: a FIFO, not a regular file: the run would stop with run-time error 5$' >/dev/null" \
  "Sysop.Log a FIFO: the row [$OUT]"
rm "$s/h/Logs/Sysop.Log"; : >"$s/h/Logs/Sysop.Log"; chmod 666 "$s/h/Logs/Sysop.Log"
for file in h/Config.Qm w/QmBackup.Cfg; do
  mv "$s/$file" "$s/$file.real"; mkfifo -m 666 "$s/$file"
  check_in "$s"
  check_eq "$RC" 1 "$file a FIFO: exit code (124 is a hang) [$OUT]"
  check "row '^PROBLEM +${file#*/} +.*: a FIFO, not a regular file; a run refuses it$' >/dev/null" "$file a FIFO: the row [$OUT]"
  run_out=$(cd "$s/w" && timeout 20 "${AS_USER[@]}" "$QMB" </dev/null 2>&1); rc=$?
  check_eq "$rc" 1 "$file a FIFO: the run's exit code (124 is a hang) [$run_out]"
  check "grep -q 'a FIFO, not a regular file' <<<\"\$run_out\"" "$file a FIFO: the run says what it is [$run_out]"
  rm "$s/$file"; mv "$s/$file.real" "$s/$file"
done

# --- a reader on PATH that does not really read ------------------------------
# One exits 0 for everything; one lists truly but calls every archive good.
s=$WORK/reader; site "$s"; mkdir -p "$s/zero" "$s/lenient"
printf '#!/bin/sh\nexit 0\n' >"$s/zero/7z"
printf '#!/bin/sh\n[ "$1" = t ] && exit 0\nexec %s "$@"\n' "$(command -v 7z)" >"$s/lenient/7z"
chmod 755 "$s/zero/7z" "$s/lenient/7z" "$s/zero" "$s/lenient"
CHECK_PATH=$s/zero:$PATH check_in "$s"
check_eq "$RC" 1 "a 7z that exits 0: exit code [$OUT]"
check "row '^PROBLEM +Archive reader +7z: $s/zero/7z: it shows no listing of a test archive of known contents, yet exits 0: it does not really read archives$' >/dev/null" \
  "a 7z that exits 0: the row [$OUT]"
check "row '^note +Newest archive +.*: not tested, no reader that reads$' >/dev/null" "a 7z that exits 0: the newest archive not called good [$OUT]"
CHECK_PATH=$s/lenient:$PATH check_in "$s"
check "row '^PROBLEM +Archive reader +7z: $s/lenient/7z: it calls a damaged test archive good: it does not really test archives$' >/dev/null" \
  "a 7z that calls everything good: the row [$OUT]"

# --- a damaged newest archive: one short row, none of 7z's lines -------------
s=$WORK/damaged; site "$s"
head -c 200 "$s/b/QMBackup.Zip" >"$s/b/cut"; mv "$s/b/cut" "$s/b/QMBackup.Zip"
check_in "$s"
check_eq "$RC" 1 "damaged newest: exit code [$OUT]"
check "row '^PROBLEM +Newest archive +C:.*QMBackup.Zip does not test good: (its data is damaged|it ends too early: the file was cut short)$' >/dev/null" \
  "damaged newest: the short row [$OUT]"
check_eq "$(grep -cvE '^(ok|note|PROBLEM) |^[0-9]+ problems?: |^All clear' <<<"$OUT")" 0 "damaged newest: only rows [$OUT]"

# --- --check ARCHIVE and --check --all: the reader, then a row an archive ----
# A set of dated archives of two archivers, newest first: two good ones, a
# cut copy and junk named like an ARJ archive.
s=$WORK/set; site "$s" --dated 1
today=$(ls "$s/b" | grep -E '^QMB-[0-9]{4}\.Zip$')
cp -p "$s/b/$today" "$s/b/QMB-0101.Zip"; touch -d '2026-01-01 03:00' "$s/b/QMB-0101.Zip"
head -c 300 "$s/b/$today" >"$s/b/QMB-0102.Zip"; touch -d '2026-01-02 03:00' "$s/b/QMB-0102.Zip"
printf 'junk' >"$s/b/QMB-0103.Arj"; touch -d '2026-01-03 03:00' "$s/b/QMB-0103.Arj"
chmod a+r "$s/b"/*
check_in "$s" --all
check_eq "$RC" 1 "--check --all: exit code [$OUT]"
check_eq "$(grep -E '^(ok|note|PROBLEM) +Archive +C:' <<<"$OUT" | sed -E 's/^([a-zA-Z]+) +Archive +C:.*\\([^\\ ]+) = .*: (tests good|does not test good).*/\1 \2 \3/')" \
"ok $today tests good
PROBLEM QMB-0103.Arj does not test good
PROBLEM QMB-0102.Zip does not test good
ok QMB-0101.Zip tests good" "--check --all: a row an archive, newest first [$OUT]"
check "row '^ok +Archive +C:.*QMB-0101.Zip = .*: tests good, 2 members \(Main.Zip, Data.Zip\)$' >/dev/null" "--check --all: the areas an archive holds [$OUT]"
check "row '^ok +Archive reader +7z: .*: reads a test archive right$' >/dev/null" "--check --all: the reader row [$OUT]"
check "! row 'Main Directory|Free space|Sysop.Log' >/dev/null" "--check --all: only the archives [$OUT]"
check_eq "$(grep -cvE '^(ok|note|PROBLEM) |^[0-9]+ problems?\.$|^All clear' <<<"$OUT")" 0 "--check --all: only rows [$OUT]"
rm "$s/b/QMB-0102.Zip" "$s/b/QMB-0103.Arj"
check_in "$s" --all
check_eq "$RC" 0 "--check --all, the bad ones gone: exit code [$OUT]"
check "row '^All clear: 2 archives test good.$' >/dev/null" "--check --all: the closing line [$OUT]"
# One archive: a name in the backup directory, a Linux path from a
# directory without QmBackup.Cfg, a name that is nowhere, a FIFO.
check_in "$s" QMB-0101.Zip
check_eq "$RC" 0 "--check NAME: exit code [$OUT]"
check "row '^ok +Archive +C:.*\\b\\QMB-0101.Zip = $s/b/QMB-0101.Zip: tests good' >/dev/null" "--check NAME: found in the backup directory [$OUT]"
mkdir -p "$s/elsewhere/w"; chmod -R a+rwX "$s/elsewhere"
check_in "$s/elsewhere" "$s/b/QMB-0101.Zip"
check_eq "$RC" 0 "--check PATH, no QmBackup.Cfg here: exit code [$OUT]"
check_in "$s" Gone.Zip
check_eq "$RC" 1 "--check, no such archive: exit code [$OUT]"
check "row '^PROBLEM +Archive +C:.*Gone.Zip = $s/w/Gone.Zip: missing, and not in the backup directory C:.* either$' >/dev/null" "--check, no such archive: the row [$OUT]"
mkfifo -m 666 "$s/b/Pipe.Zip"
check_in "$s" Pipe.Zip
check_eq "$RC" 1 "--check FIFO: exit code (124 is a hang) [$OUT]"
check "row '^PROBLEM +Archive +.*Pipe.Zip: a FIFO, not a regular file$' >/dev/null" "--check FIFO: the row [$OUT]"
OUT=$(cd "$s/w" && "$QMB" --all 2>&1); RC=$?
check_eq "$RC" 1 "--all alone: exit code [$OUT]"
check "grep -q -- '--all goes with --check' <<<\"\$OUT\"" "--all alone: refused [$OUT]"
OUT=$(cd "$s/w" && "$QMB" --check QMB-0101.Zip --all 2>&1); RC=$?
check_eq "$RC" 1 "--check ARCHIVE --all: exit code [$OUT]"

# --- a backup directory too small for the next run ---------------------------
# A tmpfs of a size set here, mounted over the backup directory in a mount
# namespace of the test's own (where user namespaces are allowed): the row
# must say PROBLEM where the run then fails for want of room, and ok where
# it fits. Elsewhere the estimate's arithmetic is the unit test's alone.
s=$WORK/full; small_site "$s"; head -c 600000 /dev/urandom >"$s/h/Data/Big.Dat"; chmod -R a+rwX "$s"
in_small_disk() {  # size command...: run in s/w with a tmpfs of size on s/b
  local size=$1; shift
  unshare -Urm sh -c 'mount -t tmpfs -o size="$1" tmpfs "$2" && cd "$3" && shift 3 && exec "$@"' sh \
    "$size" "$s/b" "$s/w" timeout 60 "$@" </dev/null 2>&1
}
if in_small_disk 1m true >/dev/null 2>&1; then
  OUT=$(in_small_disk 1m "$QMB" --check); RC=$?
  check_eq "$RC" 1 "1 MB disk: exit code [$OUT]"
  check "row '^PROBLEM +Free space +1.0 MB free, the next run needs about 2.3 MB \(area archives and new combined archive of 607 kB each, the areas. files uncompressed, and 1.0 MB to spare\): the run would fail with the disk full$' >/dev/null" \
    "1 MB disk: the row and its figures [$OUT]"
  run_out=$(in_small_disk 1m sh -c "'$QMB' >/dev/null 2>&1; echo \$?")
  check "[ '$run_out' != 0 ]" "1 MB disk: the run the row warned of did not fail [$run_out]"
  OUT=$(in_small_disk 8m "$QMB" --check); RC=$?
  check "row '^ok +Free space +8.4 MB free, the next run needs about 2.3 MB' >/dev/null" "8 MB disk: the row [$OUT]"
  run_out=$(in_small_disk 8m sh -c "'$QMB' >/dev/null 2>&1; echo \$?")
  check_eq "$run_out" 0 "8 MB disk: the run the row called ok"
else
  echo "note: no user namespaces here; the free-space estimate is tested by its unit test only"
fi

finish
