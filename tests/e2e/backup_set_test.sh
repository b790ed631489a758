#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# backup_set_test.sh: what makes the backup set trustworthy, with the real
# archivers and the real reader (7z): an area that is removed or emptied
# after a good night keeps its last copy; an archiver that says it did well
# but did not is caught by reading its archive back; files, links and
# directories named like area archives in the backup directory are left
# as they are and never reach the backup as areas; a backup directory that is
# an area's own directory does not grow night after night; ARJ and LHA are
# never handed a file of 4 GB or more.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built unzip 7z lha

member() { 7z x -so -- "$1" "$2" 2>/dev/null; }   # archive name: the member's bytes
members() { unzip -Z1 "$1" 2>/dev/null | LC_ALL=C sort | tr '\n' ' '; }

# 1. Carry-over, with each archiver. After a good night the Data directory
# is emptied (exit 0, an "empty" slot and a warning), then removed (exit
# 10, failed): each time the new combined archive still holds Data's
# archive byte for byte as the good night made it (names without case: LHA
# lowers them), and the report names the copy's date.
for a in ZIP ARJ LHA; do
  case $a in ZIP) e=Zip ;; ARJ) e=Arj ;; LHA) e=Lzh ;; esac
  w=$WORK/carry-$a; make_site "$w"; make_config "$w" --archiver $a
  run_qmb "$w"
  check_eq "$RC" 0 "carry $a: the good night"
  c=$w/bk/QMBackup.$e
  member "$c" "Data.$e" >"$w/data.good"
  check '[ -s "$w/data.good" ]' "carry $a: the good night's Data.$e"
  mv "$w/bbs/Data" "$w/Data.away"; mkdir "$w/bbs/Data"
  run_qmb "$w"
  check_eq "$RC" 0 "carry $a: emptied Data, exit code"
  check "grep -q 'Data Directory: empty' '$w/out.txt'" "carry $a: emptied Data not marked empty"
  check "grep -q 'no file matches' '$w/out.txt'" "carry $a: no warning for the empty Data"
  check "grep -q 'Data Directory: the copy of 20' '$w/out.txt'" "carry $a: the carried copy's date not named"
  check 'member "$c" "Data.$e" | cmp -s - "$w/data.good"' "carry $a: emptied Data, copy not byte-equal"
  rmdir "$w/bbs/Data"
  run_qmb "$w"
  check_eq "$RC" 10 "carry $a: removed Data, exit code"
  check "grep -q 'Data Directory: FAILED' '$w/out.txt'" "carry $a: removed Data not marked failed"
  check "grep -q 'is carried over' '$w/out.txt'" "carry $a: the report does not name the carried copy"
  check 'member "$c" "Data.$e" | cmp -s - "$w/data.good"' "carry $a: removed Data, copy not byte-equal"
  check_eq "$(7z l -ba -slt "$c" | sed -n 's/^Path = //p' | tr a-z A-Z | LC_ALL=C sort | tr '\n' ' ')" \
    "DATA.${e^^} MAIN.${e^^} " "carry $a: combined members"
  check_eq "$(ls "$w/bk" | grep -v -e "^QMBackup.$e\$" -e '^QmBackup.Lck$' -e '^QmBackup.Sta$')" "" "carry $a: files left behind"
done

# With dated backups the copy comes from the newest dated archive.
w=$WORK/carry-dated; make_site "$w"; make_config "$w" --dated 1
(cd "$w/start" && at_fake_time -f "2026-12-21 02:00:00" "$QMB" </dev/null >"$w/out.txt" 2>&1)
member "$w/bk/QMB-1221.Zip" Data.Zip >"$w/data.good"
rm "$w/bbs/Data/"*
(cd "$w/start" && at_fake_time -f "2026-12-22 02:00:00" "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 0 "carry dated: exit code"
check '[ -s "$w/data.good" ] && member "$w/bk/QMB-1222.Zip" Data.Zip | cmp -s - "$w/data.good"' \
  "carry dated: QMB-1222.Zip does not hold the Data.Zip of QMB-1221.Zip"

# 2. Silent loss. A stand-in archiver runs the real bridge, then, for the
# Data area only, damages the archive or takes a file out of it, and exits
# 0 all the same: the slot fails with the reason, the run exits 10, and
# the previous copy of Data is what the new combined archive holds.
make_liar() {  # dir mode
  mkdir -p "$1"
  cat >"$1/PkZip.Exe" <<EOS
#!/bin/bash
"$ARCH/PkZip.Exe" "\$@" || exit
case "\$2" in *Data.Zip) ;; *) exit 0 ;; esac
f=/\${2#C:\\\\}; f=\${f//\\\\//}
case $2 in
  damage) printf 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX' | dd of="\$f" bs=1 seek=30 conv=notrunc 2>/dev/null ;;
  leave) zip -qd "\$f" Nodes.Dat ;;
esac
exit 0
EOS
  chmod +x "$1/PkZip.Exe"
}
for mode in damage leave; do
  w=$WORK/liar-$mode; make_site "$w"; make_config "$w"
  run_qmb "$w"; member "$w/bk/QMBackup.Zip" Data.Zip >"$w/data.good"
  make_liar "$w/fake" $mode
  make_config "$w" --archiver-path "$(dos "$w/fake")\\"
  echo more >>"$w/bbs/Data/Users.Dat"
  run_qmb "$w"
  check_eq "$RC" 10 "$mode: exit code"
  check "grep -q 'Data Directory: FAILED' '$w/out.txt'" "$mode: Data not marked failed"
  want='the archive failed its test'; [ $mode = leave ] && want='1 file is missing from the archive: Nodes.Dat'
  check "grep -q '$want' '$w/out.txt'" "$mode: no [$want] in the report"
  check 'member "$w/bk/QMBackup.Zip" Data.Zip | cmp -s - "$w/data.good"' "$mode: the previous Data copy is not in the backup"
done

# 3. lha cannot give back a name beyond ASCII (one that is not even valid
# UTF-8 here): the file is left out before lha runs and named, the rest of
# the area is archived, exit 11.
w=$WORK/lha; make_site "$w"; make_config "$w" --archiver LHA
printf 'x' >"$w/bbs/Data/$(printf 'Bad\xff.Dat')"
run_qmb "$w"
check_eq "$RC" 11 "lha unreadable name: exit code"
check "grep -aqF 'Data Directory: Bad\xFF.Dat is left out: LHA archives give a name with letters beyond ASCII back as another name' '$w/out.txt'" \
  "lha unreadable name: not named as left out"

# 4. Files in the backup directory named like area archives are nobody's
# archives but the sysop's: a Main.Zip holding Evil.Bat and an Extra1.Zip
# (no extra path set) never reach the backup as areas, a Data.Zip that is
# a symlink to a file outside stays a link, its target untouched, and all
# of them stay as they were; so does a directory named DATA.ZIP. The run's
# own archives are made in its work directory, which is gone afterwards.
w=$WORK/planted; make_site "$w"; make_config "$w"
(cd "$w" && echo 'echo evil' >Evil.Bat && zip -q "$w/bk/Main.Zip" Evil.Bat && cp "$w/bk/Main.Zip" "$w/bk/Extra1.Zip")
echo "not yours" >"$w/outside.txt"; chmod 600 "$w/outside.txt"
ln -s "$w/outside.txt" "$w/bk/Data.Zip"
mkdir "$w/bk/DATA.ZIP"
sums_before=$(cd "$w/bk" && md5sum Main.Zip Extra1.Zip)
run_qmb "$w"
check_eq "$RC" 0 "planted: exit code"
check_eq "$(members "$w/bk/QMBackup.Zip")" "Data.Zip Main.Zip " "planted: combined members"
check '! member "$w/bk/QMBackup.Zip" Main.Zip | grep -aq Evil' "planted: Evil.Bat is in the backup"
check_eq "$(cat "$w/outside.txt")" "not yours" "planted: the link's target was written"
check_eq "$(stat -c %a "$w/outside.txt")" 600 "planted: the link's target changed its mode"
check_eq "$(readlink "$w/bk/Data.Zip")" "$w/outside.txt" "planted: the link was touched"
check_eq "$(cd "$w/bk" && md5sum Main.Zip Extra1.Zip)" "$sums_before" "planted: the sysop's files changed"
check '[ -d "$w/bk/DATA.ZIP" ]' "planted: the directory was touched"
check_eq "$(left_behind "$w/bk" | tr '\n' ' ')" "Extra1.Zip Main.Zip " "planted: files left behind"
check_eq "$(find "$w/bk" -maxdepth 1 -type d -name 'Qmb.*' | wc -l)" 0 "planted: the work directory stayed"

# 5. The backup directory is the home directory (Main's): three nights, and
# the combined archive does not grow; Main.Zip holds none of the program's
# own files.
w=$WORK/same; make_site "$w"; make_config "$w" --backup-path "$(dos "$w/bbs")\\" --dated 1
sizes=
for day in 20 21 22; do
  (cd "$w/start" && at_fake_time -f "2026-12-$day 02:00:00" "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
  check_eq "$RC" 0 "same directory, night $day: exit code"
  sizes+="$(stat -c %s "$w/bbs/QMB-12$day.Zip" 2>/dev/null) "
done
set -- $sizes
# (A byte or two either way comes from how the time stamps compress.)
check "[ '$3' -lt $(( $1 + 32 )) ]" "same directory: the archive grew over three nights ($sizes)"
check_eq "$(member "$w/bbs/QMB-1222.Zip" Main.Zip >"$w/m.zip"; members "$w/m.zip")" \
  "Bbs.Exe Config.Qm Notes.Txt " "same directory: Main.Zip members"

# 6. ARJ or LHA and a file of 4 GB or more (a sparse file, when the file
# system makes one at once): the file is left out before the archiver runs,
# named with its cause, the rest of the area is archived, exit 11, and the
# night before's copy of it is kept in the new area archive.
for a in ARJ LHA; do
  case $a in ARJ) e=Arj p=Arj.Exe ;; LHA) e=Lzh p=Lha.Exe ;; esac
  w=$WORK/huge-$a; make_site "$w"; make_config "$w" --archiver $a
  # The night before, Huge.Dat was small: that copy is kept.
  echo "last night" >"$w/bbs/Data/Huge.Dat"
  run_qmb "$w"
  if truncate -s 4294967297 "$w/bbs/Data/Huge.Dat" 2>/dev/null &&
     [ "$(du -k "$w/bbs/Data/Huge.Dat" | cut -f1)" -lt 1024 ]; then
    check "(cd '$w/start' && '$QMB' --check) | grep -qF '1 file of 4 GB or more (Huge.Dat), which $e archives cannot hold: a run leaves it out'" \
      "$a 4 GB: --check does not name it"
    run_qmb "$w"
    check_eq "$RC" 11 "$a 4 GB: exit code"
    check "grep -q \"Huge.Dat is left out: it is 4 GB or larger, which $p's archives cannot hold\" '$w/out.txt'" \
      "$a 4 GB: the file and the reason not named"
    member "$w/bk/QMBackup.$e" "Data.$e" >"$w/data.$e"
    check_eq "$(7z l -ba -slt "$w/data.$e" | sed -n 's/^Path = //p' | tr a-z A-Z | LC_ALL=C sort | tr '\n' ' ')" \
      "HUGE.DAT NODES.DAT USERS.DAT " "$a 4 GB: Data's members"
    check_eq "$(7z x -so -- "$w/data.$e" Huge.Dat 2>/dev/null)" "last night" "$a 4 GB: the kept copy of Huge.Dat"
  else
    echo "skipped: the file system makes no sparse file of 4 GB"
  fi
done

finish
