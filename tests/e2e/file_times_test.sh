#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# file_times_test.sh: times that stay true. A carried copy keeps the time
# it had in the archive that held it, and the report names that time; a
# file whose time the archive format cannot hold is stored with the nearest
# time it can, named in a warning, and the host's file keeps its own; an
# ARJ backup written with Unix headers is carried with its true times. With
# the real archivers and the real reader (7z).
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built 7z zip arj lha

ext_of() { case $1 in ZIP) echo Zip ;; ARJ) echo Arj ;; LHA) echo Lzh ;; esac; }
member_time() {  # archive member: its time as the reader lists it
  7z l -slt -- "$1" | awk -v m="$2" 'tolower($0) == "path = " tolower(m) {f = 1} f && /^Modified = / {print $3 " " $4; exit}'
}

# 1. Data fails on the second night: its copy of the first night goes into
# the new combined archive with the time it had there.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); w=$WORK/carry-$a; make_site "$w"; make_config "$w" --archiver $a
  run_qmb "$w"
  first=$(member_time "$w/bk/QMBackup.$e" "Data.$e")
  check '[ -n "$first" ]' "carry $a: the first night's Data.$e has no time"
  sleep 2; rm -r "$w/bbs/Data"
  run_qmb "$w"
  check_eq "$RC" 10 "carry $a: exit code"
  check_eq "$(member_time "$w/bk/QMBackup.$e" "Data.$e")" "$first" "carry $a: the carried copy's time"
  check "grep -q 'Data Directory: the copy of $first from QMBackup.$e is carried over' '$w/out.txt'" \
    "carry $a: the report does not name the copy's time $first"
done

# 2. Times out of the format's range: 2150 for all, 1975 for ARJ (DOS
# times begin with 1980). Exit 0, a warning each, the nearest time stored.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); w=$WORK/range-$a; make_site "$w"; make_config "$w" --archiver $a
  d=$w/bbs/Data
  echo future >"$d/Future.Dat"; touch -d '2150-06-01 12:00:00' "$d/Future.Dat"
  echo past >"$d/Past.Dat"; touch -d '1975-06-01 12:00:00' "$d/Past.Dat"
  run_qmb "$w"
  check_eq "$RC" 0 "range $a: exit code [$(tail -3 "$w/out.txt")]"
  case $a in
    ARJ) late="2107-12-31 23:59:58"; early="1980-01-01 00:00:00" ;;
    *) late=$(date -d @4294967295 '+%Y-%m-%d %H:%M:%S'); early="1975-06-01 12:00:00" ;;
  esac
  check "grep -q 'Data Directory: Future.Dat: its time 2150-06-01 12:00:00 is outside what $e archives hold; stored with $late' '$w/out.txt'" \
    "range $a: the warning for 2150 [$(grep Future "$w/out.txt")]"
  [ $a = ARJ ] && check "grep -q 'Past.Dat: its time 1975-06-01 12:00:00 is outside what Arj archives hold; stored with $early' '$w/out.txt'" \
    "range $a: the warning for 1975"
  (cd "$w/start" && "$QMB" --restore "$w/restored" >/dev/null 2>&1)
  check_eq "$(date -r "$w/restored/Data/Future.Dat" '+%Y-%m-%d %H:%M:%S' 2>&1)" "$late" "range $a: the restored 2150 file's time"
  check_eq "$(date -r "$w/restored/Data/Past.Dat" '+%Y-%m-%d %H:%M:%S' 2>&1)" "$early" "range $a: the restored 1975 file's time"
  check_eq "$(cat "$w/restored/Data/Future.Dat" 2>&1)" "future" "range $a: the restored 2150 file's bytes"
  check_eq "$(date -r "$d/Future.Dat" '+%Y')" "2150" "range $a: the host's file touched"
  check_eq "$(ls "$w/bk" | grep -v -e "^QMBackup.$e\$" -e '^QmBackup.Lck$' -e '^QmBackup.Sta$')" "" "range $a: left behind"
done

# 3. A previous ARJ backup as arj wrote it without DOS headers (Unix times,
# which the reader takes for DOS times and shows as 2033): the carried copy
# still keeps, and the report names, the time its headers hold.
w=$WORK/oldarj; make_site "$w"; make_config "$w" --archiver ARJ
mkdir -p "$w/old"
(cd "$w/old" && echo users >Users.Dat && arj a -e -y -i Data.Arj Users.Dat >/dev/null &&
  touch -d '2026-12-20 02:00:10' Data.Arj && arj a -e -y -i "$w/bk/QMBackup.Arj" Data.Arj >/dev/null)
check "arj l '$w/bk/QMBackup.Arj' | grep -q '^Data.Arj .* 26-12-20 02:00:10'" "old arj: the fixture's time"
rm -r "$w/bbs/Data"
run_qmb "$w"
check_eq "$RC" 10 "old arj: exit code"
check "grep -q 'Data Directory: the copy of 2026-12-20 02:00:10 from QMBackup.Arj is carried over' '$w/out.txt'" \
  "old arj: the copy's time in the report [$(grep carried "$w/out.txt")]"
check_eq "$(member_time "$w/bk/QMBackup.Arj" Data.Arj)" "2026-12-20 02:00:10" "old arj: the carried copy's time"

finish
