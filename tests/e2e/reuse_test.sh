#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# reuse_test.sh: an area whose files are exactly those its copy in the last
# combined archive was made from is taken from there, not packed again; and
# nothing else is. Ten areas of real files, the real zip and 7z: a second
# night reuses every area and restores the same files; one area changed is
# the only one packed; a file rewritten with its size and modification time
# put back (touch) is still seen by its inode change time; a damaged or
# foreign state file, a touched archive, a changed mask or subdirectory
# setting, --full and full_every each make the areas packed afresh.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z unzip jq strace

AREAS=(Main Data File Lang Logs Menu Text Msgs Extra1 Extra2)
# Ten areas of three files each under $1/h (Main is h itself), backups in $1/b.
ten_areas() {  # dir
  local d=$1 a n; shift
  mkdir -p "$d/h" "$d/w" "$d/b"
  for a in "${AREAS[@]}"; do
    [ "$a" = Main ] && n=$d/h || { n=$d/h/$a; mkdir -p "$n"; }
    for i in 1 2 3; do printf '%s file %s\r\n' "$a" "$i" >"$n/$a$i.Txt"; done
  done
  : >"$d/h/Logs/Sysop.Log"  # written by every run: out of the Logs area's mask
  "$MKHOST" --out "$d/h/Config.Qm" --data-path "$(dos "$d/h/Data")\\" --file-path "$(dos "$d/h/File")\\" \
    --lang-path "$(dos "$d/h/Lang")\\" --logs-path "$(dos "$d/h/Logs")\\" --menu-path "$(dos "$d/h/Menu")\\" \
    --text-path "$(dos "$d/h/Text")\\" --msgs-path "$(dos "$d/h/Msgs")\\"
  "$MKQM" --out "$d/w/QmBackup.Cfg" --host-path "$(dos "$d/h")\\" --backup-path "$(dos "$d/b")\\" \
    --archiver-path "$(dos "$ARCH")\\" --fades 0 --days 0 --extra1 "$(dos "$d/h/Extra1")\\" \
    --extra2 "$(dos "$d/h/Extra2")\\" --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=1 \
    --area 7=1 --area 8=1 --mask 'Logs=*.Txt' "$@"
  mkdir -p "$d/start" && cp "$d/w/QmBackup.Cfg" "$d/start/"
}
# The areas reused by the last run, by their labels' first word, in order.
reused() { sed -n 's/^\([A-Za-z]*\) Directory[ 0-9]*: .* reused from .*/\1/p' "$1/out.txt" | tr '\n' ' '; }
# The areas packed afresh by the last run.
packed() { sed -n 's/^\([A-Za-z]*\) Directory[ 0-9]*: .* read, archive .*/\1/p' "$1/out.txt" | tr '\n' ' '; }
ALL="Main Data File Lang Logs Menu Text Message Extra Extra "
# The files a restore of the newest combined archive gives back for area a.
restored() {  # dir area
  rm -rf "$1/r" && (cd "$1/start" && "$QMB" --restore "$1/r" >/dev/null 2>&1) && cat "$1/r/$2"/* 2>/dev/null | md5sum
}

# 1. The second night reuses every area; the archive restores the same files.
w=$WORK/night; ten_areas "$w"
run_qmb "$w"
check_eq "$RC" 0 "first night: exit code"
check_eq "$(packed "$w")" "$ALL" "first night: every area packed"
check '[ -f "$w/b/QmBackup.Sta" ]' "first night: no state file"
member_sizes() { 7z l -ba -slt "$1" | sed -n 's/^Size = //p' | tr '\n' ' '; }
first=$(member_sizes "$w/b/QMBackup.Zip")
run_qmb "$w"
check_eq "$RC" 0 "second night: exit code"
check_eq "$(reused "$w")" "$ALL" "second night: not every area reused"
check_eq "$(packed "$w")" "" "second night: areas packed"
check "grep -q 'Backup complete: 10 areas (10 reused), 31 files' '$w/out.txt'" "second night: closing line"
check_eq "$(member_sizes "$w/b/QMBackup.Zip")" "$first" "second night: the copies differ from the first night's"
check "7z t '$w/b/QMBackup.Zip' >/dev/null" "second night: the combined archive does not test good"
check_eq "$(restored "$w" Text)" "$(cat "$w/h/Text"/* | md5sum)" "second night: Text restores other files"
check_eq "$(ls "$w/b" | LC_ALL=C sort | tr '\n' ' ')" "QMBackup.Zip QmBackup.Lck QmBackup.Sta " \
  "second night: the backup directory"

# 2. One of ten areas changed: only it is packed, the others reused.
printf 'a new line\r\n' >>"$w/h/Text/Text2.Txt"
run_qmb "$w"
check_eq "$(packed "$w")" "Text " "one area changed: packed"
check_eq "$(reused "$w")" "Main Data File Lang Logs Menu Message Extra Extra " "one area changed: reused"
check_eq "$(restored "$w" Text)" "$(cat "$w/h/Text"/* | md5sum)" "one area changed: Text restores old files"

# 3. A file rewritten with its size and modification time put back: its
# inode change time moved, so the area is packed and restores the new bytes.
f=$w/h/Data/Data1.Txt
cp -p "$f" "$w/stamp"
printf 'Data FILE 1\r\n' >"$f"                 # the same size
touch -r "$w/stamp" "$f"                        # the same modification time, to the nanosecond
check_eq "$(stat -c '%s %y' "$f")" "$(stat -c '%s %y' "$w/stamp")" "touch: size and time not put back"
run_qmb "$w"
check_eq "$(packed "$w")" "Data " "touched file: packed"
check_eq "$(restored "$w" Data)" "$(cat "$w/h/Data"/* | md5sum)" "touched file: Data restores the old bytes"

# 4. A file replaced by another of the same name, size and times (a new inode).
cp -p "$w/h/Menu/Menu1.Txt" "$w/menu1" && rm "$w/h/Menu/Menu1.Txt" && cp -p "$w/menu1" "$w/h/Menu/Menu1.Txt"
run_qmb "$w"
check_eq "$(packed "$w")" "Menu " "replaced file: packed"

# 5. What the state file describes must be what is there; anything else,
# and each area is packed afresh.
cp "$w/b/QmBackup.Sta" "$w/state.good"
printf 'X' | dd of="$w/b/QmBackup.Sta" bs=1 seek=200 conv=notrunc 2>/dev/null
run_qmb "$w"
check_eq "$RC" 0 "damaged state: exit code"
check_eq "$(packed "$w")" "$ALL" "damaged state: not every area packed"
check_eq "$(reused "$w")" "" "damaged state: areas reused"
run_qmb "$w"
check_eq "$(reused "$w")" "$ALL" "after the damaged state: the next night reuses"
head -c 100 "$w/b/QmBackup.Sta" >"$w/b/cut" && mv "$w/b/cut" "$w/b/QmBackup.Sta"
run_qmb "$w"
check_eq "$(packed "$w")" "$ALL" "cut state: not every area packed"
# Another backup directory's state, its own file whole: it describes an
# archive that is not this one.
o=$WORK/other; ten_areas "$o"; run_qmb "$o"
cp "$o/b/QmBackup.Sta" "$w/b/QmBackup.Sta"
run_qmb "$w"
check_eq "$(packed "$w")" "$ALL" "foreign state: not every area packed"
printf 'QMBackup reuse state 1\nnot one\n' >"$w/b/QmBackup.Sta"
run_qmb "$w"
check_eq "$(packed "$w")" "$ALL" "state of another shape: not every area packed"
# The combined archive changed since the state was written (touched).
touch "$w/b/QMBackup.Zip"
run_qmb "$w"
check_eq "$(packed "$w")" "$ALL" "touched archive: not every area packed"
rm "$w/b/QmBackup.Sta"
run_qmb "$w"
check_eq "$(packed "$w")" "$ALL" "no state: not every area packed"

# 6. What makes an area what it is: a mask, the subdirectory settings.
run_qmb "$w"
check_eq "$(packed "$w")" "" "before the mask: areas packed"
"$MKQM" --out "$w/start/QmBackup.Cfg" --host-path "$(dos "$w/h")\\" --backup-path "$(dos "$w/b")\\" \
  --archiver-path "$(dos "$ARCH")\\" --fades 0 --days 0 --extra1 "$(dos "$w/h/Extra1")\\" \
  --extra2 "$(dos "$w/h/Extra2")\\" --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=1 \
  --area 7=1 --area 8=1 --mask 'Logs=*.T?T'
run_qmb "$w"
check_eq "$(packed "$w")" "Logs " "changed mask: packed"
run_qmb "$w" QMB_SUBDIRECTORIES=Lang
check_eq "$RC" 0 "subdirectories: exit code"
check_eq "$(packed "$w")" "Lang " "subdirectories of Lang: packed"

# 7. --full, and full_every: 1 never reuses; 3 packs every area on every
# third run.
run_qmb "$w" QMB_SUBDIRECTORIES=Lang --full
check_eq "$(packed "$w")" "$ALL" "--full: not every area packed"
check "! grep -q reused '$w/out.txt'" "--full: a reused area named"
run_qmb "$w" QMB_SUBDIRECTORIES=Lang QMB_FULL_EVERY=1
check_eq "$(packed "$w")" "$ALL" "full_every 1: not every area packed"
got=""
for night in 1 2 3 4 5 6 7; do
  run_qmb "$w" QMB_SUBDIRECTORIES=Lang QMB_FULL_EVERY=3
  [ -z "$(packed "$w")" ] && got+="r" || got+="F"
done
check_eq "$got" "rrFrrFr" "full_every 3: the nights"

# 8. --verbose names the reused slots as the run screen marks them.
run_qmb "$w" QMB_SUBDIRECTORIES=Lang --verbose
check "grep -q '^Main Directory: reused' '$w/out.txt'" "--verbose: the reused mark"
(cd "$w/start" && env QMB_SUBDIRECTORIES=Lang "$QMB" --json </dev/null >"$w/run.json" 2>/dev/null)
check_eq "$(jq -r '[.areas[] | .reused] | map(tostring) | join(" ")' "$w/run.json")" \
  "true true true true true true true true true true" "--json: the areas' reused"

# 9. With each archiver: the new combined archive is the last one with the
# changed area put in, each area once, and restores the change.
for a in ZIP ARJ LHA; do
  case $a in ZIP) e=Zip ;; ARJ) e=Arj ;; LHA) e=Lzh ;; esac
  v=$WORK/update-$a; ten_areas "$v" --archiver $a
  run_qmb "$v"
  printf 'changed\r\n' >>"$v/h/Msgs/Msgs3.Txt"
  run_qmb "$v"
  check_eq "$RC" 0 "update $a: exit code"
  check_eq "$(packed "$v")" "Message " "update $a: packed"
  check_eq "$(7z l -ba -slt "$v/b/QMBackup.$e" | sed -n 's/^Path = //p' | tr a-z A-Z | LC_ALL=C sort | uniq -c |
    awk '$1 != 1' | wc -l)" 0 "update $a: an area archive twice in the combined archive"
  check_eq "$(7z l -ba -slt "$v/b/QMBackup.$e" | grep -c '^Path = ')" 10 "update $a: the combined archive's members"
  check_eq "$(restored "$v" Msgs)" "$(cat "$v/h/Msgs"/* | md5sum)" "update $a: Msgs restores other files"
  check_eq "$(restored "$v" Main)" "$(cat "$v/h/Config.Qm" "$v/h"/*.Txt | md5sum)" "update $a: Main restores other files"
done

# 10. An area switched off since: the others are reused, the combined
# archive packed afresh without it.
v=$WORK/update-ZIP
"$MKQM" --out "$v/start/QmBackup.Cfg" --host-path "$(dos "$v/h")\\" --backup-path "$(dos "$v/b")\\" \
  --archiver-path "$(dos "$ARCH")\\" --fades 0 --days 0 --extra1 "$(dos "$v/h/Extra1")\\" \
  --extra2 "$(dos "$v/h/Extra2")\\" --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=0 \
  --area 7=1 --area 8=1 --mask 'Logs=*.Txt'
run_qmb "$v"
check_eq "$RC" 0 "Menu off: exit code"
check_eq "$(reused "$v")" "Main Data File Lang Logs Text Message Extra Extra " "Menu off: reused"
check_eq "$(7z l -ba -slt "$v/b/QMBackup.Zip" | sed -n 's/^Path = //p' | tr '\n' ' ')" \
  "Main.Zip Data.Zip File.Zip Lang.Zip Logs.Zip Text.Zip Msgs.Zip Extra1.Zip Extra2.Zip " "Menu off: the members"
check_eq "$(restored "$v" Msgs)" "$(cat "$v/h/Msgs"/* | md5sum)" "Menu off: Msgs restores other files"

# 11. Nothing changed: the last archive stays as it stands (the same file,
# byte for byte), and restores the same; anything that makes it another
# file, or an area changed behind a put-back time (touch -d), makes a new one.
id_of() { stat -c '%i %s %Y.%y %Z' "$1"; }
k=$WORK/kept; ten_areas "$k"
run_qmb "$k"
before=$(id_of "$k/b/QMBackup.Zip") sum=$(md5sum <"$k/b/QMBackup.Zip")
run_qmb "$k"
check_eq "$RC" 0 "nothing changed: exit code"
check_eq "$(reused "$k")" "$ALL" "nothing changed: not every area reused"
check "grep -q '^Archiving QMBackup.Zip: kept as it stands' '$k/out.txt'" "nothing changed: the archive's line"
check "grep -q 'in QMBackup.Zip (kept), ' '$k/out.txt'" "nothing changed: the closing line"
check_eq "$(id_of "$k/b/QMBackup.Zip")" "$before" "nothing changed: the archive is another file"
check_eq "$(md5sum <"$k/b/QMBackup.Zip")" "$sum" "nothing changed: the archive's bytes"
check_eq "$(restored "$k" Lang)" "$(cat "$k/h/Lang"/* | md5sum)" "nothing changed: Lang restores other files"
check_eq "$(ls "$k/b" | LC_ALL=C sort | tr '\n' ' ')" "QMBackup.Zip QmBackup.Lck QmBackup.Sta " \
  "nothing changed: the backup directory"
(cd "$k/start" && "$QMB" --json </dev/null >"$k/run.json" 2>/dev/null)
check_eq "$(jq -r '[.archive.state, .archive.reused] | map(tostring) | join(" ")' "$k/run.json")" "done true" \
  "nothing changed: --json's archive"
# What the kept night starts: no archiver, no test; the one listing of the
# last archive that the reuse reads.
traced() {  # dir trace [command...]: the program run from dir/start under strace
  local d=$1 t=$2; shift 2
  (cd "$d/start" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$@" strace -f -s 400 -e trace=execve -o "$t" \
    "$QMB" </dev/null >"$d/out.txt" 2>&1)
}
reader_runs() { grep -cE 'execve\("[^"]*7z", \["[^"]*", "'"$2"'"' "$1"; }
traced "$k" "$k/trace"
check "! grep -q 'PkZip.Exe' '$k/trace'" "nothing changed: an archiver ran"
check_eq "$(reader_runs "$k/trace" t)" 0 "nothing changed: archives tested"
check_eq "$(reader_runs "$k/trace" l)" 1 "nothing changed: listings"
check_eq "$(id_of "$k/b/QMBackup.Zip")" "$before" "nothing changed, traced: the archive is another file"
entries=$(grep -c 'System backed up on' "$k/h/Logs/Sysop.Log")
run_qmb "$k" --verbose
check "grep -q '^Archiving QMBackup.Zip: reused' '$k/out.txt'" "nothing changed: --verbose's mark"
check_eq "$(grep -c 'System backed up on' "$k/h/Logs/Sysop.Log")" $((entries + 1)) "nothing changed: the log entry"
# A file rewritten and its time put back with touch -d: seen by its inode
# change time, packed, a new archive that restores the new bytes.
f=$k/h/Extra2/Extra21.Txt
t=$(stat -c %y "$f")
printf 'Extra2 FILE 1\r\n' >"$f" && touch -d "$t" "$f"
run_qmb "$k"
check_eq "$(packed "$k")" "Extra " "touch -d: packed"
check "! grep -q 'kept as it stands' '$k/out.txt'" "touch -d: the last archive kept"
check "[ \"\$(id_of '$k/b/QMBackup.Zip')\" != \"$before\" ]" "touch -d: no new archive"
check_eq "$(restored "$k" Extra2)" "$(cat "$k/h/Extra2"/* | md5sum)" "touch -d: Extra2 restores the old bytes"
# The archive put back by another file of the same bytes, size and time
# (a copy moved over it: another inode), or damaged in place: not the one
# the state describes, so every area is packed and read back again.
run_qmb "$k"
check "grep -q 'kept as it stands' '$k/out.txt'" "before the copy: not kept"
cp -p "$k/b/QMBackup.Zip" "$k/copy.zip" && mv "$k/copy.zip" "$k/b/QMBackup.Zip"
run_qmb "$k"
check_eq "$RC" 0 "replaced archive: exit code"
check_eq "$(packed "$k")" "$ALL" "replaced archive: not every area packed"
printf 'XXXX' | dd of="$k/b/QMBackup.Zip" bs=1 seek=60 conv=notrunc 2>/dev/null
run_qmb "$k"
check_eq "$RC" 0 "damaged archive: exit code"
check_eq "$(packed "$k")" "$ALL" "damaged archive: not every area packed"
check "7z t '$k/b/QMBackup.Zip' >/dev/null" "damaged archive: the new one does not test good"
# --full packs and makes a new archive however little changed.
before=$(id_of "$k/b/QMBackup.Zip")
run_qmb "$k" --full
check_eq "$(packed "$k")" "$ALL" "--full after a kept night: not every area packed"
check "[ \"\$(id_of '$k/b/QMBackup.Zip')\" != \"$before\" ]" "--full after a kept night: no new archive"

# 12. Dated backups: a second run the same day keeps the day's archive; the
# next day's is a copy of it, a file of its own with that day's time stamp,
# read back; the same day's name a year later is a copy too (the purge
# goes by the time stamp).
d=$WORK/dated; ten_areas "$d" --dated 1
run_qmb "$d"
today=$(ls "$d/b" | grep '^QMB-[0-9]*\.Zip$')
check "[ -n '$today' ]" "dated: no archive of today"
before=$(id_of "$d/b/$today")
run_qmb "$d"
check "grep -q '^Archiving $today: kept as it stands' '$d/out.txt'" "dated, same day: not kept"
check_eq "$(id_of "$d/b/$today")" "$before" "dated, same day: another file"
if [ -n "$FAKETIME_LIB" ]; then
  tomorrow=$(date -d tomorrow '+%Y-%m-%d 10:00:00') next=QMB-$(date -d tomorrow +%m%d).Zip
  fake_time_env "$tomorrow"
  traced "$d" "$d/trace" env "${FAKE_TIME_ENV[@]}"; RC=$?
  check_eq "$RC" 0 "dated, next day: exit code"
  check "grep -qE 'execve\(\"[^\"]*7z\", \[[^]]*\"t\".*Qmb\.New' '$d/trace'" "dated, next day: the copy not read back"
  check_eq "$(reused "$d")" "$ALL" "dated, next day: not every area reused"
  check "grep -q '^Archiving $next: done' '$d/out.txt'" "dated, next day: no new archive made"
  check_eq "$(id_of "$d/b/$today")" "$before" "dated, next day: the day before's archive changed"
  check "[ \"\$(stat -c %i '$d/b/$next')\" != \"\$(stat -c %i '$d/b/$today')\" ]" "dated, next day: a link, not a copy"
  check "[ '$d/b/$next' -nt '$d/b/$today' ]" "dated, next day: the copy keeps the old time stamp"
  check_eq "$(md5sum <"$d/b/$next")" "$(md5sum <"$d/b/$today")" "dated, next day: the copy's bytes"
  check_eq "$(restored "$d" Menu)" "$(cat "$d/h/Menu"/* | md5sum)" "dated, next day: Menu restores other files"
  yearOn=$(date -d '+1 year' '+%Y-%m-%d 10:00:00') same=QMB-$(date -d '+1 year' +%m%d).Zip
  rm "$d/b/$next"
  run_qmb "$d" --full && run_qmb "$d"
  check "grep -q 'kept as it stands' '$d/out.txt'" "dated, before the year: not kept"
  before=$(id_of "$d/b/$same")
  (cd "$d/start" && at_fake_time "$yearOn" "$QMB" </dev/null >"$d/out.txt" 2>&1); RC=$?
  check_eq "$RC" 0 "dated, a year on: exit code"
  check "grep -q '^Archiving $same: done' '$d/out.txt'" "dated, a year on: the old archive kept"
  check "[ \"\$(id_of '$d/b/$same')\" != \"$before\" ]" "dated, a year on: the same file"
fi

finish
