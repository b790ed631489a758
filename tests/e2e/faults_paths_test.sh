#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# faults_paths_test.sh: awkward names in the records and on the command
# line. Blanks, quotes, semicolons, "$(...)" and leading dashes in the host
# path, an area directory, an extra path and the backup path reach the
# archiver as single arguments (a stand-in records its argv, one argument
# a line, before handing over to the real bridge) and run no command; the
# real bridges then pack the right files. A -B value of that kind is
# refused before anything is touched.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"

mkdir -p "$WORK/fake"
cat >"$WORK/fake/PkZip.Exe" <<EOF
#!/bin/bash
{ echo "--- call"; printf '%s\n' "\$@"; } >>"\$ARGV_LOG"
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$WORK/fake/PkZip.Exe"

# The arguments of the call whose archive (second argument) ends in $2.
call_of() {  # argv-file archive-suffix
  awk -v s="$2" '/^--- call$/ { if (hit) exit; n = 0; buf = ""; next }
    { n++; buf = buf $0 "\n"; if (n == 2 && substr($0, length($0) - length(s) + 1) == s) hit = 1 }
    END { if (hit) printf "%s", buf }' "$1"
}
no_command_ran() { [ -z "$(find "$WORK" -name 'PWNED*' -print -quit)" ]; }
# The run's work directory, as its archiver calls name it.
work_of() { grep -o 'Qmb\.Work\.[A-Za-z0-9]\{6\}' "$1" | head -n 1; }

# 1. Absolute paths with awkward names everywhere.
odd="a b;touch PWNED1;'q\"\$(touch PWNED2)"
w=$WORK/abs; mkdir -p "$w"
host="$w/My BBS;$odd"; data="$host/Da ta;x"; extra="$w/-door's \"x\""; bk="$w/-bk;$odd"
mkdir -p "$host/Logs" "$data" "$extra" "$bk" "$w/start"
echo program >"$host/Bbs.Exe"; echo users >"$data/Users.Dat"; echo door >"$extra/-Door.Exe"
printf 'Earlier entry\r\n' >"$host/Logs/Sysop.Log"
"$MKHOST" --out "$host/Config.Qm" --data-path "$(dos "$data")\\" --logs-path "$(dos "$host/Logs")\\" >/dev/null
"$MKQM" --out "$w/start/QmBackup.Cfg" --host-path "$(dos "$host")\\" --backup-path "$(dos "$bk")\\" \
  --archiver-path "$(dos "$WORK/fake")\\" --archiver ZIP --fades 0 --dated 0 --days 0 \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 \
  --extra1 "$(dos "$extra")\\" --extra2 '' >/dev/null
run_qmb "$w" ARGV_LOG="$w/argv.txt"
check_eq "$RC" 0 "awkward absolute paths: exit code ($(tail -n 6 "$w/out.txt" | tr '\n' '|'))"
wk=$(work_of "$w/argv.txt")
check_eq "$(call_of "$w/argv.txt" 'Main.Zip')" "$(printf '%s\n' -ex "$(dos "$bk")\\$wk\\Main.Zip" "$(dos "$host")\\*.*")" \
  "awkward absolute paths: Main's arguments"
check_eq "$(call_of "$w/argv.txt" 'Data.Zip')" "$(printf '%s\n' -ex "$(dos "$bk")\\$wk\\Data.Zip" "$(dos "$data")\\*.*")" \
  "awkward absolute paths: Data's arguments"
check_eq "$(call_of "$w/argv.txt" 'Extra1.Zip')" \
  "$(printf '%s\n' -ex "$(dos "$bk")\\$wk\\Extra1.Zip" "$(dos "$extra")\\*.*")" "awkward absolute paths: Extra1's arguments"
check_eq "$(call_of "$w/argv.txt" 'Qmb.New.Zip')" \
  "$(printf '%s\n' -ex "$(dos "$bk")\\$wk\\Qmb.New.Zip" Main.Zip Data.Zip 'Extra?.Zip')" \
  "awkward absolute paths: the combined archive's arguments"
check "no_command_ran" "awkward absolute paths: a name ran a command"
if [ -f "$bk/QMBackup.Zip" ]; then
  check_eq "$(unzip -Z1 "$bk/QMBackup.Zip" | sort | tr '\n' ' ')" "Data.Zip Extra1.Zip Main.Zip " \
    "awkward absolute paths: combined archive contents"
  mkdir -p "$w/x" && (cd "$w/x" && unzip -qo "$bk/QMBackup.Zip")
  check_eq "$(unzip -Z1 "$w/x/Main.Zip" | sort | tr '\n' ' ')" "Bbs.Exe Config.Qm " "awkward absolute paths: Main contents"
  check_eq "$(unzip -Z1 "$w/x/Extra1.Zip")" "-Door.Exe" "awkward absolute paths: Extra1 contents"
else
  fail "awkward absolute paths: no combined archive"
fi
grep -q 'System backed up on' "$host/Logs/Sysop.Log" || fail "awkward absolute paths: log entry"

# 2. Relative backup and extra paths that begin with a dash: the archive
# name and the file pattern start with "-" and are still names.
w=$WORK/dash; make_site "$w"
mkdir -p "$w/start/-doors"; echo door >"$w/start/-doors/Door.Exe"
make_config "$w" --archiver-path "$(dos "$WORK/fake")\\" --backup-path '-bk dir\' --extra1 '-doors\'
run_qmb "$w" ARGV_LOG="$w/argv.txt"
check_eq "$RC" 0 "dash-led relative paths: exit code ($(tail -n 6 "$w/out.txt" | tr '\n' '|'))"
check_eq "$(call_of "$w/argv.txt" 'Extra1.Zip')" "$(printf '%s\n' -ex "-bk dir\\$(work_of "$w/argv.txt")\\Extra1.Zip" '-doors\*.*')" \
  "dash-led relative paths: Extra1's arguments"
combined="$w/start/-bk dir/QMBackup.Zip"
check "[ -f '$combined' ]" "dash-led relative paths: no combined archive in start/-bk dir"
[ -f "$combined" ] && check_eq "$(unzip -Z1 "$combined" | sort | tr '\n' ' ')" "Data.Zip Extra1.Zip Main.Zip " \
  "dash-led relative paths: combined archive contents"
check_eq "$(cd "$w/start" && find . -maxdepth 1 -name '-*' -printf '%f\n' | sort | tr '\n' ' ')" "-bk dir -doors " \
  "dash-led relative paths: a stray file made beside them"

# 3. -B values with quotes, semicolons, "$(...)" or a leading dash name the
# combined archive as they stand: the archiver sees them only inside the
# whole temporary archive path, and no command runs. One with a blank is
# refused before anything is touched.
w=$WORK/bname; make_site "$w"; make_config "$w" --archiver-path "$(dos "$WORK/fake")\\"
for name in '-rf' 'a;touch' "x'y" 'q"z' '$(x)'; do
  rm -f "$w/argv.txt"
  run_qmb "$w" ARGV_LOG="$w/argv.txt" -B "$name"
  check_eq "$RC" 0 "-B '$name': exit code"
  [ -f "$w/bk/$name.Zip" ] || fail "-B '$name': no archive named $name.Zip"
  check_eq "$(call_of "$w/argv.txt" 'Qmb.New.Zip' | head -n 2 | tail -n 1)" "$(dos "$w/bk")\\$(work_of "$w/argv.txt")\\Qmb.New.Zip" \
    "-B '$name': the combined archive's argument"
done
rm -rf "$w/bk"; rm -f "$w/argv.txt"
run_qmb "$w" ARGV_LOG="$w/argv.txt" -B ' lead'
check_eq "$RC" 1 "-B ' lead': exit code"
check "[ ! -e '$w/argv.txt' ] && [ ! -e '$w/bk' ]" "-B ' lead': something was touched"
check "no_command_ran" "-B: a name ran a command"
finish
