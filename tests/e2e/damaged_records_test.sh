#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# damaged_records_test.sh: the built program against hand-damaged records:
# length bytes of 255 (a text then reads as its whole field, zeros and
# leftovers included), records cut short by a byte, an archiver row of 9,
# garbage in the boolean bytes and a purge age of 255, and a Config.Qm whose
# directory fields hold random bytes. Each case must end with a clear
# message and the exit code the README gives, or run and say honestly how
# it went: no crash, no archive written anywhere but the backup directory,
# and the previous combined archive kept when no new one was made.
. "$(dirname "$0")/lib.sh" "$1"

require_built zip python3

BANNER_LINES=3

# One case directory: a host installation under h/ (areas Main, Data and
# Logs enabled), the start directory w/, the backup directory b/ holding a
# previous combined archive (kept as b.prev to compare).
setup() {  # dir [mkqmcfg options...]
  local d=$1; shift
  small_site "$d" --area 5=1 "$@"
  (cd "$d/h" && zip -q "$d/b/QMBackup.Zip" Main.Exe) && cp "$d/b/QMBackup.Zip" "$d/b.prev"
}

# Set bytes of a file: each argument OFFSET=VALUE.
poke() {  # file offset=value...
  python3 - "$@" <<'EOF'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
for arg in sys.argv[2:]:
    offset, value = (int(x, 0) for x in arg.split('='))
    data[offset] = value
open(path, 'wb').write(data)
EOF
}

# Run the program headless in the case's start directory: sets OUT (what it
# wrote after the banner) and RC. Optional wrapper command first.
run() {  # dir [wrapper...] -- [args...]
  local d=$1; shift
  local wrap=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do wrap+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  (cd "$d/w" && "${wrap[@]}" timeout 60 "$QMB" "$@" </dev/null >"$d/out" 2>&1)
  RC=$?
  OUT=$(tail -n +$((BANNER_LINES + 1)) "$d/out")
}

# What every case must show: no archive outside the backup directory (the
# case directory is searched, and its parent for a name cut short there),
# and no temporary or area archive left in it.
no_stray_archives() {  # dir what
  local d=$1 stray
  stray=$(find "$d" -path "$d/b" -prune -o -type f -iname '*.zip' -print; find "$WORK" -maxdepth 1 -type f)
  check_eq "$stray" "" "$2: archives outside the backup directory"
  stray=$(cd "$d/b" && ls -A | grep -iv -e '^QMBackup.Zip$' -e '^QmBackup.Lck$' -e '^QmBackup.Sta$' -e '^QMB-....\.Zip$')
  check_eq "$stray" "" "$2: left in the backup directory"
}
previous_kept() {  # dir what
  local c=$1
  check 'cmp -s "$c/b.prev" "$c/b/QMBackup.Zip"' "$2: the previous combined archive was changed"
}
new_made() {  # dir what
  local c=$1
  check '! cmp -s "$c/b.prev" "$c/b/QMBackup.Zip" && unzip -l "$c/b/QMBackup.Zip" | grep -q "Main.Zip"' \
    "$2: no new combined archive with Main.Zip in it"
}

# --- length bytes of 255 in QmBackup.Cfg -----------------------------------
# Offsets: 1 HostPath, 82 BackupPath, 166 ArchiverPath, 256 the Main mask,
# 360 and 441 the extra paths. Each field then reads 80 (or 12) characters,
# the zeros past the text included, and a name holding a zero byte names
# nothing: such an area or archive fails, and is not written elsewhere.
ALL_LENGTHS="1=255 82=255 166=255 360=255 441=255"
for n in 0 1 2 3 4 5 6 7; do ALL_LENGTHS+=" $((256 + 13 * n))=255"; done
#   case          | offsets      | exit | in the output                         | combined archive
cfg_cases=(
  "host-path     |1=255         |1  |Config.Qm not found!                     |kept"
  "backup-path   |82=255        |3  |Runtime error 3 (path not found)         |kept"
  "archiver-path |166=255       |10 |The backup is not complete             |kept"
  "main-mask     |256=255       |10 |The backup is not complete:\n  Main Directory: the directory |replaced"
  "extra-paths   |360=255 441=255|0 |Extra Path 2                              |new"
  "all           |$ALL_LENGTHS  |1  |Config.Qm not found!                     |kept"
)
for row in "${cfg_cases[@]}"; do
  IFS='|' read -r name offsets want_rc want_text archive <<<"$row"
  name=${name// /}; want_rc=${want_rc// /}; archive=${archive// /}
  want_text=$(printf '%b' "${want_text%"${want_text##*[! ]}"}")
  d=$WORK/cfg-$name; setup "$d"
  # shellcheck disable=SC2086
  poke "$d/w/QmBackup.Cfg" $offsets
  run "$d" --
  check_eq "$RC" "$want_rc" "QmBackup.Cfg $name at 255: exit code"
  check '[[ "$OUT" == *"$want_text"* ]]' "QmBackup.Cfg $name at 255: no [$want_text] in [$OUT]"
  no_stray_archives "$d" "QmBackup.Cfg $name at 255"
  case $archive in
    kept) previous_kept "$d" "QmBackup.Cfg $name at 255" ;;
    new) new_made "$d" "QmBackup.Cfg $name at 255" ;;
    replaced) check '! cmp -s "$d/b.prev" "$d/b/QMBackup.Zip" && 7z t "$d/b/QMBackup.Zip" >/dev/null' \
      "QmBackup.Cfg $name at 255: no new combined archive of the other areas" ;;
  esac
done

# --- length bytes of 255 in Config.Qm --------------------------------------
# Every host directory then holds zeros: each host area but Main fails (the
# previous combined archive holds no copy of them to carry over, so the new
# one holds Main alone), and the log entry cannot be written
# (its directory names nothing), which stops the run as a missing logs
# directory does, with the run-time error stop 3; the failed areas' report
# still follows, and their exit code 10 is not hidden by the stop's number.
# The log file is not touched.
d=$WORK/host-all; setup "$d"
poke "$d/h/Config.Qm" 2=255 82=255 162=255 242=255 322=255 402=255 804=255
run "$d" --
check_eq "$RC" 10 "Config.Qm lengths at 255: exit code"
check '[[ "$OUT" == *"Data Directory: FAILED"*"Logs Directory: FAILED"*"Runtime error 3 (path not found)"* ]]' \
  "Config.Qm lengths at 255: failed areas and the error stop [$OUT]"
check '[ ! -s "$d/h/Logs/Sysop.Log" ]' "Config.Qm lengths at 255: the log was written"
no_stray_archives "$d" "Config.Qm lengths at 255"
new_made "$d" "Config.Qm lengths at 255"

# --- a Config.Qm whose directory fields and other bytes are random ---------
# The Logs field is kept so that the entry can say how the run went. Main
# is made; the random directories name nothing, so those areas fail, and
# the new combined archive holds what was made.
d=$WORK/host-garbage; setup "$d"
python3 - "$d/h/Config.Qm" <<'EOF'
import random, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
rnd = random.Random(1996)
for field in (2, 82, 162, 242, 402, 804):
    data[field:field + 80] = bytes(rnd.randrange(256) for _ in range(80))
for i in list(range(0, 2)) + list(range(482, 804)) + list(range(884, 7076)):
    data[i] = rnd.randrange(256)
open(path, 'wb').write(data)
EOF
run "$d" --
check_eq "$RC" 10 "Config.Qm of random bytes: exit code"
check '[[ "$OUT" == *"Main Directory: "*" files, "*"The backup is not complete:"*"Data Directory: "* ]]' \
  "Config.Qm of random bytes: Main made, the rest named as failed [$OUT]"
check 'grep -aq "Backup FAILED" "$d/h/Logs/Sysop.Log"' "Config.Qm of random bytes: the log entry does not say the backup failed"
no_stray_archives "$d" "Config.Qm of random bytes"
new_made "$d" "Config.Qm of random bytes"

# --- records cut short, by any amount --------------------------------------
#   file            | bytes | notice's remedy line
short_cases=(
  "QmBackup.Cfg|1   |Delete it and run QMBACKUP -C to create a new one."
  "Config.Qm   |0   |Check the Host Path set with QMBACKUP -C, or restore the host's Config.Qm."
  "Config.Qm   |1   |Check the Host Path set with QMBACKUP -C, or restore the host's Config.Qm."
  "Config.Qm   |7075|Check the Host Path set with QMBACKUP -C, or restore the host's Config.Qm."
)
for row in "${short_cases[@]}"; do
  IFS='|' read -r file size remedy <<<"$row"
  file=${file// /}; size=${size// /}
  d=$WORK/short-$file-$size; setup "$d"
  if [ "$file" = QmBackup.Cfg ]; then f=$d/w/$file shown=$file need=522
  else f=$d/h/$file shown="$(dos "$d/h")\\$file" need=7076; fi
  head -c "$size" "$f" >"$d/cut" && cp "$d/cut" "$f"
  unit=bytes; [ "$size" -eq 1 ] && unit=byte
  run "$d" --
  check_eq "$RC" 100 "$file of $size bytes: exit code"
  check_eq "$OUT" $'\n'"        $shown is damaged: it is $size $unit long, the record needs $need."$'\n\n'"        $remedy" \
    "$file of $size bytes: notice"
  check 'cmp -s "$d/cut" "$f"' "$file of $size bytes: the file was changed"
  previous_kept "$d" "$file of $size bytes"
  check '[ ! -s "$d/h/Logs/Sysop.Log" ]' "$file of $size bytes: a log entry was written"
done

# --- archiver row 9: the backup run refuses it; -M does not need a row ------
d=$WORK/index9; setup "$d" --raw-index 9 --days 30
touch -d '40 days ago' "$d/b/QMB-0101.Zip"
echo new >"$d/b/QMB-0102.Zip"   # the newest dated archive, which no purge deletes
run "$d" --
check_eq "$RC" 201 "archiver row 9: exit code"
check_eq "$OUT" $'\n'"        QmBackup.Cfg names archiver 9, which is not one of 1 to 4."$'\n\n'"        Run QMBACKUP -C to choose one, or name one with -A ZIP, ARJ, LHA or RAR." \
  "archiver row 9: notice"
check '[ -f "$d/b/QMB-0101.Zip" ]' "archiver row 9: the refused run purged"
previous_kept "$d" "archiver row 9"
run "$d" -- -M
check_eq "$RC" 0 "archiver row 9 with -M: exit code"
check '[ ! -e "$d/b/QMB-0101.Zip" ]' "archiver row 9 with -M: the old dated archive was not purged"

# --- garbage booleans and a purge age of 255 ---------------------------------
# DatedBackups 80h and ScreenFades FFh read as true (fades take no time
# without a terminal); 255 days keeps an archive of 200 days and purges
# one of 300.
d=$WORK/purge255; setup "$d"
poke "$d/w/QmBackup.Cfg" 163=0x80 164=255 247=0xFF
touch -d '2025-05-11 12:00' "$d/b/QMB-0511.Zip"
touch -d '2025-08-19 12:00' "$d/b/QMB-0819.Zip"
start=$SECONDS
run "$d" at_fake_time "2026-03-07 12:00:00" --
check_eq "$RC" 0 "purge age 255: exit code"
check '[ -f "$d/b/QMB-0307.Zip" ] && unzip -l "$d/b/QMB-0307.Zip" | grep -q Main.Zip' \
  "purge age 255: no dated combined archive QMB-0307.Zip"
check '[ ! -e "$d/b/QMB-0511.Zip" ]' "purge age 255: the archive of 300 days was kept"
check '[ -f "$d/b/QMB-0819.Zip" ]' "purge age 255: the archive of 200 days was purged"
check '[ $((SECONDS - start)) -le 10 ]' "purge age 255: the headless fades took time"
check 'grep -aq "System backed up on" "$d/h/Logs/Sysop.Log"' "purge age 255: no log entry of a good backup"
no_stray_archives "$d" "purge age 255"

finish
