#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# backup_run_test.sh: whole backup runs of the built program with the real
# archivers (zip, arj, lha through the bridges), checked with the real
# listing tools (unzip, arj, lhasa). Each case lays out its own sample
# installation in a temporary directory and runs headless.
. "$(dirname "$0")/lib.sh" "$1"

require_built

# Names stored in an archive, one a line, sorted.
archive_names() {  # file
  case "${1,,}" in
    *.zip) unzip -Z1 "$1" ;;
    *.arj) arj v "$1" | sed -nE 's/^[0-9]{3}\) //p' ;;
    *.lzh) lhasa l "$1" | sed -nE '/^\[/s/^.* [A-Z][a-z]{2} [ 0-9][0-9] ( [0-9]{4}|[0-9]{2}:[0-9]{2}) //p' ;;
  esac | LC_ALL=C sort
}
# Plain files of a directory that match a shell pattern, one a line, sorted.
dir_names() {  # dir [pattern]
  (cd "$1" && find . -maxdepth 1 -type f -iname "${2:-*}" -printf '%f\n') | LC_ALL=C sort
}
unpack() {  # archive dir
  mkdir -p "$2"
  case "${1,,}" in
    *.zip) (cd "$2" && unzip -qo "$1") ;;
    *.arj) (cd "$2" && arj e -y "$1" >/dev/null) ;;
    *.lzh) (cd "$2" && lhasa x "$1" >/dev/null) ;;
  esac
}
ext_of() { case $1 in ZIP) echo Zip ;; ARJ) echo Arj ;; LHA) echo Lzh ;; esac; }

# A sample installation under $1 whose home directory has a blank in its
# name: every host area has files, Data has files outside its mask.
make_install() {  # root
  local r=$1 h="$1/My BBS"
  mkdir -p "$h"/{Data,Files,Lang,Logs,Menus,Text,Msgs} "$r/doors" "$r/start"
  echo program >"$h/Bbs.Exe"; echo notes >"$h/Read Me.Txt"
  echo users >"$h/Data/Users.Dat"; echo nodes >"$h/Data/Nodes.Dat"; echo skip >"$h/Data/Notes.Txt"
  echo msg1 >"$h/Msgs/Msg1.Msg"; echo msg2 >"$h/Msgs/Msg2.Msg"
  echo file >"$h/Files/Area.Lst"; echo logs >"$h/Logs/Sysop.Log"; echo menu >"$h/Menus/Main.Mnu"
  echo lang >"$h/Lang/English.Lng"; echo text >"$h/Text/Welcome.Ans"
  echo door >"$r/doors/Door.Exe"; echo cfg >"$r/doors/Door.Cfg"
  echo start >"$r/start/Start.Txt"
  mkdir -p "$h/Data/Sub"; echo deep >"$h/Data/Sub/Deep.Dat"   # never taken: no recursion
  "$MKHOST" --help >/dev/null 2>&1 || true
  "$MKHOST" --out "$h/Config.Qm" --data-path "$(dos "$h/Data")\\" --file-path "$(dos "$h/Files")\\" \
    --logs-path "$(dos "$h/Logs")\\" --menu-path "$(dos "$h/Menus")\\" --text-path "$(dos "$h/Text")\\" \
    --msgs-path "$(dos "$h/Msgs")\\" --lang-path '' >/dev/null
}
# The configuration of the sample installation in $1/start; extra options follow.
make_config() {  # root backup-dos-path [options...]
  local r=$1 b=$2; shift 2
  "$MKQM" --out "$r/start/QmBackup.Cfg" --host-path "$(dos "$r/My BBS")\\" --backup-path "$b" \
    --archiver-path "$(dos "$ARCH")\\" --fades 0 --dated 0 --days 0 \
    --area 1=1 --area 2=1 --mask 2='*.DAT' --area 3=0 --area 4=1 --area 5=0 --area 6=0 --area 7=0 \
    --area 8=1 --extra1 "$(dos "$r/doors")\\" --extra2 '' "$@" >/dev/null
}

# 1. Each archiver: the combined archive holds exactly the enabled areas'
# archives and Extra1 (by presence), each of those exactly its directory's
# matching files; the area archives are gone; the backup directory, missing
# at start, was made level by level; an area with no directory packs the
# directory that was current at start.
for a in ZIP ARJ LHA; do
  w=$WORK/$a; e=$(ext_of $a)
  make_install "$w"
  make_config "$w" "$(dos "$w/out/level1/level2")\\"
  run_qmb "$w" -A $a
  check_eq "$RC" 0 "$a: exit code"
  b=$w/out/level1/level2
  combined=$b/QMBackup.$e
  check "[ -f '$combined' ]" "$a: combined archive made"
  [ -f "$combined" ] || { cat "$w/out.txt"; continue; }
  check_eq "$(archive_names "$combined" | tr '\n' ' ')" \
    "$(printf '%s\n' Data.$e Extra1.$e Lang.$e Main.$e Msgs.$e | LC_ALL=C sort | tr '\n' ' ')" "$a: combined list"
  unpack "$combined" "$w/x"
  check_eq "$(archive_names "$w/x/Main.$e")" "$(dir_names "$w/My BBS")" "$a: Main contents"
  check_eq "$(archive_names "$w/x/Data.$e")" "$(dir_names "$w/My BBS/Data" '*.dat')" "$a: Data by its mask"
  check_eq "$(archive_names "$w/x/Msgs.$e")" "$(dir_names "$w/My BBS/Msgs")" "$a: Msgs contents"
  check_eq "$(archive_names "$w/x/Lang.$e")" "$(dir_names "$w/start")" "$a: empty Lang path packs the start directory"
  check_eq "$(archive_names "$w/x/Extra1.$e")" "$(dir_names "$w/doors")" "$a: Extra1 contents"
  check_eq "$(dir_names "$b" "*.$e")" "QMBackup.$e" "$a: only the combined archive is left"
  check "! ls '$b' | grep -qi 'qmb\\.new'" "$a: no temporary archive left"
  check "grep -q 'File Directory: skipped' '$w/out.txt'" "$a: disabled area reported skipped"
  check "grep -Eq '^Main Directory: [0-9,]+ files, ' '$w/out.txt'" "$a: enabled area reported done"
done

# 2. A drive-mapped installation: DOS paths in both records, host names in
# another case than the records give them, files named like the archives
# of a disabled area and of Extra2 with no path set: left as they are,
# never packed.
w=$WORK/mapped; d=$w/dosd
mkdir -p "$d/quillmar/data" "$d/quillmar/msgs" "$d/quillmar/logs" "$d/backup" "$w/start"
: >"$d/quillmar/logs/sysop.log"
echo a >"$d/quillmar/bbs.exe"; echo b >"$d/quillmar/data/users.dat"; echo c >"$d/quillmar/data/other.txt"
echo m >"$d/quillmar/msgs/one.msg"
echo old-logs >"$d/backup/logs.zip"
mkdir -p "$w/e2"; (cd "$w/e2" && echo x >x.txt && zip -q "$d/backup/EXTRA2.ZIP" x.txt)
export QMB_DRIVE_D=$d
"$MKHOST" --out "$d/quillmar/config.qm" --data-path 'D:\QUILLMAR\DATA\' --msgs-path 'D:\QUILLMAR\MSGS\' \
  --logs-path 'D:\QUILLMAR\LOGS\' >/dev/null
"$MKQM" --out "$w/start/QmBackup.Cfg" --host-path 'D:\QUILLMAR\' --backup-path 'D:\BACKUP\' \
  --archiver-path "$(dos "$ARCH")\\" --fades 0 --dated 0 --days 0 --archiver 1 \
  --area 1=1 --area 2=1 --mask 2='*.DAT' --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=1 \
  --extra1 '' --extra2 '' >/dev/null
run_qmb "$w"
unset QMB_DRIVE_D
check_eq "$RC" 0 "mapped: exit code"
combined=$(find "$d/backup" -maxdepth 1 -iname 'qmbackup.zip' | head -1)
check "[ -n '$combined' ]" "mapped: combined archive made"
if [ -n "$combined" ]; then
  check_eq "$(archive_names "$combined" | tr 'a-z' 'A-Z' | tr '\n' ' ')" "DATA.ZIP MAIN.ZIP MSGS.ZIP " \
    "mapped: the enabled areas, neither leftover"
  unpack "$combined" "$w/x"
  check_eq "$(archive_names "$w/x/Data.Zip")" "users.dat" "mapped: Data by its mask, host case kept"
  check_eq "$(archive_names "$w/x/Main.Zip")" "$(dir_names "$d/quillmar")" "mapped: Main contents"
fi
check_eq "$(ls "$d/backup" | grep -iv -e '\.lck$' -e '^QmBackup.Sta$' | tr '\n' ' ')" "EXTRA2.ZIP $(basename "${combined:-QMBackup.Zip}") logs.zip " \
  "mapped: the files named like area archives not left as they were"
check_eq "$(cat "$d/backup/logs.zip")" "old-logs" "mapped: logs.zip changed"

# 3. Archiver not found: every slot fails, the previous combined archive is
# kept byte for byte, the failed areas are named, exit code 10.
w=$WORK/notfound; make_install "$w"; mkdir -p "$w/noarch" "$w/bk"
make_config "$w" "$(dos "$w/bk")\\" --archiver-path "$(dos "$w/noarch")\\"
(cd "$w/start" && zip -q "$w/bk/QMBackup.Zip" Start.Txt); cp "$w/bk/QMBackup.Zip" "$w/previous.zip"
QMB=$(bare_qmb "$w") run_qmb "$w"
check_eq "$RC" 10 "not found: exit code"
check "cmp -s '$w/bk/QMBackup.Zip' '$w/previous.zip'" "not found: previous combined archive kept"
check "grep -q 'Main Directory: FAILED' '$w/out.txt'" "not found: slot marked failed"
check "grep -q 'Archiving QMBackup.Zip: FAILED' '$w/out.txt'" "not found: combined slot marked failed"
check "grep -q 'The backup is not complete' '$w/out.txt' && grep -q '^  Message Directory' '$w/out.txt'" \
  "not found: the failed areas are named at the end"
check "! grep -q 'Main Directory: done' '$w/out.txt'" "not found: no slot reported done"
check "grep -q '^  Main Directory: the archiver PkZip.Exe was not found' '$w/out.txt'" \
  "not found: the cause named at the end"
check_eq "$(ls "$w/bk" | grep -iv '\.lck$' | tr '\n' ' ')" "QMBackup.Zip " "not found: nothing else left"

# 4. One area's archiver run exits non-zero: that area fails, the rest goes on.
w=$WORK/oneerr; make_install "$w"; mkdir -p "$w/fake" "$w/bk"
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$*" in *'Data.Zip'*' '*'*.DAT'*) echo "cannot read the data area"; exit 3 ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$w/fake/PkZip.Exe"
make_config "$w" "$(dos "$w/bk")\\" --archiver-path "$(dos "$w/fake")\\"
run_qmb "$w"
check_eq "$RC" 10 "one failure: exit code"
check "grep -q 'Data Directory: FAILED' '$w/out.txt' && grep -Eq '^Main Directory: [0-9,]+ files, ' '$w/out.txt'" \
  "one failure: only that slot failed"
check "grep -q 'cannot read the data area' '$w/out.txt'" "one failure: the archiver's own message shows"

# 5. A read-only combined archive stops the run with run-time error 5 and is
# left as it was; no temporary archive was made. Root may write any file
# whose mode says read-only, so there the file is made immutable instead.
w=$WORK/readonly; make_install "$w"; mkdir -p "$w/bk"
make_config "$w" "$(dos "$w/bk")\\"
ro=$w/bk/QMBackup.Zip
echo old >"$ro"
trap 'chattr -i "$ro" 2>/dev/null; _lib_cleanup' EXIT
if [ "$(id -u)" -ne 0 ]; then chmod a-w "$ro"; made_ro=1
elif chattr +i "$ro" 2>/dev/null; then made_ro=1
else made_ro=0; echo "note: cannot make a file read-only for root here; read-only case skipped"
fi
if [ $made_ro = 1 ]; then
  run_qmb "$w"
  chattr -i "$ro" 2>/dev/null || true
  check_eq "$RC" 5 "read-only: exit code"
  check "grep -q 'Runtime error 5' '$w/out.txt'" "read-only: run-time error reported"
  check_eq "$(cat "$ro")" "old" "read-only: archive untouched"
  check "! ls '$w/bk' | grep -qi 'qmb\\.new'" "read-only: no temporary archive"
fi

# 6. SIGTERM while the combined archive is being made: the temporary file
# (in the run's work directory) is removed with that directory and the
# previous archive kept.
w=$WORK/term; make_install "$w"; mkdir -p "$w/fake" "$w/bk"
cat >"$w/fake/PkZip.Exe" <<EOF
#!/bin/bash
case "\$*" in
  *Qmb.New*) a=\${2#C:}; a=\${a//\\\\//}; echo partial >"\$a"; echo waiting; sleep 30 ;;
  *) exec "$ARCH/PkZip.Exe" "\$@" ;;
esac
EOF
chmod +x "$w/fake/PkZip.Exe"
make_config "$w" "$(dos "$w/bk")\\" --archiver-path "$(dos "$w/fake")\\"
echo previous >"$w/bk/QMBackup.Zip"
(cd "$w/start" && exec "$QMB" </dev/null >"$w/out.txt" 2>&1) & pid=$!
for ((i = 0; i < 100; i++)); do [ -n "$(find "$w/bk" -iname 'qmb.new*')" ] && break; sleep 0.1; done
check "[ -n \"\$(find '$w/bk' -iname 'qmb.new*')\" ]" "term: temporary archive appeared during the run"
kill -TERM $pid; wait $pid; RC=$?
check_eq "$RC" 143 "term: exit code"
check "[ -z \"\$(find '$w/bk' -iname 'qmb.new*')\" ]" "term: temporary archive removed"
check_eq "$(ls "$w/bk" | grep -c '^Qmb\.Work\.')" 0 "term: the work directory removed"
check_eq "$(cat "$w/bk/QMBackup.Zip")" "previous" "term: previous archive kept"

# 7. Dated backups name the archive by month and day, with leading zeros.
if command -v faketime >/dev/null; then
  for day in '2024-12-09 QMB-1209' '2025-01-10 QMB-0110'; do
    set -- $day
    w=$WORK/dated-$1; make_install "$w"; mkdir -p "$w/bk"
    make_config "$w" "$(dos "$w/bk")\\" --dated 1
    (cd "$w/start" && at_fake_time "$1 10:00:00" "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
    check_eq "$RC" 0 "dated $1: exit code"
    check "[ -f '$w/bk/$2.Zip' ]" "dated $1: archive named $2.Zip"
  done
fi

# 8. A -B name that would collide with an area archive or name another path
# is refused before anything is touched.
w=$WORK/badname; make_install "$w"
make_config "$w" "$(dos "$w/bk")\\"
for name in Main extra1 Extra a.b 'a b' 'x\y' 'Q*'; do
  run_qmb "$w" -B "$name"
  check_eq "$RC" 1 "-B '$name': exit code"
  check "[ ! -e '$w/bk' ]" "-B '$name': backup directory untouched"
done
run_qmb "$w" -B Nightly
check_eq "$RC" 0 "-B Nightly: exit code"
check "[ -f '$w/bk/Nightly.Zip' ]" "-B Nightly: archive named by -B"

finish
