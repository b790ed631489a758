#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# restore_test.sh: `--restore DIR [ARCHIVE]` through the built program with
# the real archivers and the real reader. A round trip for zip, arj and lha
# over a host tree with blanks and mixed case in its names and a few
# hundred files: every file of every enabled area comes back byte-equal in
# DIR/<area>/ (names compared without case for lha, which lower-cases
# them). A directory that is not empty is refused with nothing written; a
# crafted combined archive with a member that climbs out and a link member,
# and an area archive holding the same, write nothing outside DIR and name
# each skipped member. -B and an ARCHIVE path choose another archive.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z zip unzip

# A host tree: the home (Main) with mixed-case names and blanks, Data with
# a few hundred records, Msgs with a hundred, an extra directory.
make_tree() {  # root
  local r=$1 i
  mkdir -p "$r/bbs/Data" "$r/bbs/Logs" "$r/bbs/Msgs" "$r/extra" "$r/start" "$r/bk"
  printf 'program\r\n' >"$r/bbs/Bbs.Exe"
  echo "read me" >"$r/bbs/Read Me.Txt"; echo "mixed" >"$r/bbs/MiXeD CaSe.DaT"; echo lower >"$r/bbs/lower.txt"
  for i in $(seq 1 300); do head -c $((i * 37)) /dev/urandom >"$r/bbs/Data/User $i.Dat"; done
  for i in $(seq 1 120); do echo "message $i" >"$r/bbs/Msgs/Msg$i.Qwk"; done
  for i in $(seq 1 5); do echo "extra $i" >"$r/extra/Extra File $i.Cfg"; done
  printf 'Earlier entry\r\n' >"$r/bbs/Logs/Sysop.Log"
  "$MKHOST" --out "$r/bbs/Config.Qm" --data-path "$(dos "$r/bbs/Data")\\" --logs-path "$(dos "$r/bbs/Logs")\\" \
    --msgs-path "$(dos "$r/bbs/Msgs")\\" --text-path '' --lang-path '' --menu-path '' --file-path '' >/dev/null
}
make_cfg() {  # root archiver [mkqmcfg options...]
  local r=$1 a=$2; shift 2
  "$MKQM" --out "$r/start/QmBackup.Cfg" --host-path "$(dos "$r/bbs")\\" --backup-path "$(dos "$r/bk")\\" \
    --archiver-path "$(dos "$ARCH")\\" --archiver "$a" --fades 0 --dated 0 --days 0 \
    --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=1 \
    --extra1 "$(dos "$r/extra")\\" --extra2 '' "$@" >/dev/null
}
# "checksum name" of every file directly in a directory, sorted; names
# lower-cased when $2 is "nocase".
listing() {  # dir [nocase]
  (cd "$1" && find . -maxdepth 1 -type f -print0 | xargs -0r sha1sum) | sed 's|  \./| |' |
    if [ "${2:-}" = nocase ]; then tr 'A-Z' 'a-z'; else cat; fi | LC_ALL=C sort
}

# 1. Round trips. Main holds the home's own files (Config.Qm, the files
# above); Logs is off, so Sysop.Log and the log entry do not count.
for a in ZIP ARJ LHA; do
  w=$WORK/rt-$a; make_tree "$w"; make_cfg "$w" $a
  run_qmb "$w"
  check_eq "$RC" 0 "$a: backup exit code ($(tail -3 "$w/out.txt" | tr '\n' '|'))"
  case=; [ $a = LHA ] && case=nocase
  run_qmb "$w" --restore "$w/restored"
  check_eq "$RC" 0 "$a: restore exit code ($(tail -3 "$w/out.txt" | tr '\n' '|'))"
  check_eq "$(cd "$w/restored" && ls | tr '\n' ' ')" "Data Extra1 Main Msgs " "$a: one folder per area"
  for pair in "Main:bbs" "Data:bbs/Data" "Msgs:bbs/Msgs" "Extra1:extra"; do
    area=${pair%%:*} src=$w/${pair#*:}
    check_eq "$(listing "$w/restored/$area" $case)" "$(listing "$src" $case)" "$a: $area restored byte for byte"
  done
  check_eq "$(listing "$w/restored/Data" | wc -l)" 300 "$a: all of Data"
  check_eq "$(stat -c %a "$w/restored/Data")" 700 "$a: restored folders are private"
done

# 2. The newest combined archive is the default: a dated one newer than
# QMBackup.Zip wins; -B and an ARCHIVE path name others.
w=$WORK/choose; make_tree "$w"; make_cfg "$w" ZIP
run_qmb "$w"
run_qmb "$w" -B Other
echo "newest only" >"$w/bbs/Newest.Txt"
make_cfg "$w" ZIP --dated 1
(cd "$w/start" && at_fake_time -f "2026-03-07 02:00:00" "$QMB" </dev/null >/dev/null 2>&1)
touch -d '2000-01-01' "$w/bk/QMBackup.Zip" "$w/bk/Other.Zip"
run_qmb "$w" --restore "$w/r1"
check_eq "$RC" 0 "newest: exit code"
check "[ -f '$w/r1/Main/Newest.Txt' ]" "newest: the dated archive was taken"
run_qmb "$w" -B Other --restore "$w/r2"
check "[ -d '$w/r2/Main' ] && [ ! -e '$w/r2/Main/Newest.Txt' ]" "-B: the named archive was taken ($(tr '\n' '|' <"$w/out.txt"))"
(cd "$WORK" && "$QMB" --restore r3 "$w/bk/QMBackup.Zip" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 0 "ARCHIVE path, relative DIR, no configuration at hand: exit code ($(tr '\n' '|' <"$w/out.txt"))"
check "[ -f '$WORK/r3/Main/Bbs.Exe' ] && [ ! -e '$WORK/r3/Main/Newest.Txt' ]" "ARCHIVE path: that archive restored"

# An archive, and a TMPDIR, whose paths are longer than a DOS name's 79
# characters: found and read whole, not cut.
long="$w/a-directory-with-a-rather-long-name/and-another-one-below-it/and-a-third-one"
mkdir -p "$long/tmp" && cp "$w/bk/QMBackup.Zip" "$long/"
(cd "$WORK" && TMPDIR="$long/tmp" "$QMB" --restore r5 "$long/QMBackup.Zip" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 0 "ARCHIVE and TMPDIR paths over 79 characters: exit code ($(tr '\n' '|' <"$w/out.txt"))"
check "[ -f '$WORK/r5/Main/Bbs.Exe' ]" "long ARCHIVE path: that archive restored"
# An archive named through a symbolic link is refused, nothing made.
ln -s "$long/QMBackup.Zip" "$w/Linked.Zip"
(cd "$WORK" && "$QMB" --restore r6 "$w/Linked.Zip" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 1 "ARCHIVE a symbolic link: exit code"
check "grep -q 'is a symbolic link' '$w/out.txt' && [ ! -e '$WORK/r6' ]" "ARCHIVE a symbolic link: said so, nothing made ($(tr '\n' '|' <"$w/out.txt"))"

# The target and the archive named outside the drive map: C: mapped to
# the host's home alone.
(cd "$w/start" && QMB_DRIVE_C="$w/bbs" "$QMB" --restore "$WORK/r4" "$w/bk/QMBackup.Zip" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 0 "outside the drive map: exit code ($(tr '\n' '|' <"$w/out.txt"))"
check "[ -f '$WORK/r4/Main/Bbs.Exe' ]" "outside the drive map: restored"

# 3. DIR not empty (a hidden file, a dangling link): exit 1, a message,
# nothing written. DIR a file, and no archive at all: exit 1 too.
for planted in hidden link; do
  d=$WORK/busy-$planted; mkdir -p "$d"
  if [ $planted = hidden ]; then echo mine >"$d/.keep"; else ln -s "$WORK/nowhere" "$d/link"; fi
  before=$(ls -A "$d")
  run_qmb "$w" --restore "$d"
  check_eq "$RC" 1 "DIR with a $planted entry: exit code"
  check "grep -q 'is not empty' '$w/out.txt'" "DIR with a $planted entry: the message"
  check_eq "$(ls -A "$d")" "$before" "DIR with a $planted entry: something was written"
done
echo file >"$WORK/a-file"
run_qmb "$w" --restore "$WORK/a-file"
check_eq "$RC" 1 "DIR a file: exit code"
e=$WORK/empty-bk; mkdir -p "$e/start" "$e/bk"; make_tree "$e"; make_cfg "$e" ZIP
run_qmb "$e" --restore "$e/r"
check_eq "$RC" 1 "no combined archive: exit code"
check "grep -q 'no combined archive' '$w/out.txt' '$e/out.txt'" "no combined archive: the message"
check "[ ! -e '$e/r' ]" "no combined archive: DIR was made"

# 4. A crafted combined archive: "../x" and a link beside a Main.Zip that
# itself holds "../y" and a link beside a good file.
c=$WORK/craft; mkdir -p "$c/in/deep/er" "$c/out"
(cd "$c/in/deep/er" && echo outside >../../x && echo y >../y && echo good >Good.Txt &&
  ln -s /etc/passwd Passwd && zip -qy "$c/Main.Zip" ../y Passwd Good.Txt)
(cd "$c/in/deep/er" && ln -s /etc Etc && cp "$c/Main.Zip" . && zip -qy "$c/Crafted.Zip" ../../x Etc Main.Zip)
(cd "$c/out" && "$QMB" --restore "$c/out/r" "$c/Crafted.Zip" </dev/null >"$c/out.txt" 2>"$c/err.txt"); RC=$?
check_eq "$RC" 11 "crafted: exit code, restored with members left out ($(tr '\n' '|' <"$c/err.txt"))"
check_eq "$(cd "$c/out" && find . | LC_ALL=C sort | tr '\n' ' ')" ". ./r ./r/Main ./r/Main/Good.Txt " \
  "crafted: only the good members, inside DIR"
check "[ ! -e '$c/x' ] && [ ! -e '$c/out/x' ] && [ ! -e '$c/out/r/../y' ]" "crafted: a member climbed out"
for name in '../../x' 'Etc' '../y' 'Passwd'; do
  check "grep -Fq 'Skipped \"$name\"' '$c/err.txt'" "crafted: no warning naming $name"
done

# 5. A combined archive whose Data archive is damaged: Main is restored,
# Data is named as not read whole, exit code 10.
d=$WORK/damaged; mkdir -p "$d/in"
(cd "$c/in/deep/er" && zip -q "$d/in/Main.Zip" Good.Txt)
head -c 300 /dev/urandom >"$d/in/Data.Zip"
(cd "$d/in" && zip -q0 "$d/Damaged.Zip" Main.Zip Data.Zip)
"$QMB" --restore "$d/r" "$d/Damaged.Zip" </dev/null >"$d/out.txt" 2>&1; RC=$?
check_eq "$RC" 10 "damaged area archive: exit code"
check "[ -f '$d/r/Main/Good.Txt' ]" "damaged area archive: the good area restored"
check "grep -q 'Data: Data.Zip could not be read whole' '$d/out.txt'" "damaged area archive: the failed area named"
check "[ ! -e '$d/r/Data.Zip' ]" "damaged area archive: the area archive left in DIR"

finish
