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
require_built 7z unzip jq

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

finish
