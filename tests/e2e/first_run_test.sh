#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# first_run_test.sh: a new installation as the README lays it out, with a
# test install made with cmake --install, against the README's example
# installation (drives C:, D: and E:): the archiver found on a Linux PATH
# while C: is mapped, the bridges of the build and of the install used when
# Archiver Path lacks the program, a first run with the defaults, and
# --check on a broken and on a mended installation, changing nothing (and
# the README's --check example as the program writes it). The README's
# crontab line, units and first run as written, with the package
# installed: readme_test.sh.
. "$(dirname "$0")/lib.sh" "$1"
require_built zip unzip 7z
README=$(dirname "$0")/../../README.md

# A test install of this build, as the README's "cmake --install" makes it.
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || fail "cmake --install failed"
check '[ -x "$PREFIX/bin/qmbackup" ] && [ -x "$PREFIX/libexec/qmbackup/PkZip.Exe" ]' "the install's layout"

# The README's example: C:\QMBACKUP\ holds QmBackup.Cfg and the backups,
# the BBS on D:\QUILLMAR\ (copied names in other cases), its files on
# E:\FILES\; the archiver path still names the DOS one, which was not copied.
example() {  # root
  local dos=$1/srv/dos
  mkdir -p "$dos/c/QMBackup" "$dos/d/Quillmar/Data" "$dos/d/Quillmar/LOGS" "$dos/e/Files"
  printf 'bbs program\r\n' >"$dos/d/Quillmar/Bbs.Exe"
  printf 'users\r\n' >"$dos/d/Quillmar/Data/Users.Dat"
  printf 'Old entries\r\n' >"$dos/d/Quillmar/LOGS/Sysop.Log"
  printf 'a file for download\r\n' >"$dos/e/Files/Readme.Txt"
  "$MKHOST" --out "$dos/d/Quillmar/CONFIG.QM" --data-path 'D:\QUILLMAR\DATA\' --logs-path 'D:\QUILLMAR\LOGS\' \
    --file-path 'E:\FILES\' --text-path '' --lang-path '' --menu-path '' --msgs-path ''
  env -u QUILLMAR "$MKQM" --out "$dos/c/QMBackup/QmBackup.Cfg" --host-path 'D:\QUILLMAR\' \
    --backup-path 'C:\QMBACKUP\' --archiver-path 'D:\QUILLMAR\ARCHIVE\' --days 0 \
    --area 1=1 --area 2=1 --area 3=1 --area 4=0 --area 5=1 --area 6=0 --area 7=0 --area 8=0
}
# The combined archive of the example holds its four areas, each whole.
backed_up() {  # root what
  local c=$1/srv/dos/c/QMBackup/QMBackup.Zip
  check '[ -f "$c" ]' "$2: the combined archive made"
  [ -f "$c" ] || return
  check_eq "$(unzip -Z1 "$c" | LC_ALL=C sort | tr '\n' ' ')" "Data.Zip File.Zip Logs.Zip Main.Zip " "$2: its areas"
  rm -rf "$WORK/x" && mkdir "$WORK/x" && (cd "$WORK/x" && unzip -q "$c")
  check_eq "$(unzip -Z1 "$WORK/x/File.Zip")" "Readme.Txt" "$2: the E: area"
  check "grep -q 'System backed up' '$1/srv/dos/d/Quillmar/LOGS/Sysop.Log'" "$2: the log entry"
}

# --- --check: a drive left unmapped is named; nothing is changed -----------
r=$WORK/check; example "$r"; c=$r/srv/dos/c/QMBackup
snap() { (cd "$r" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
before=$(snap)
out=$(cd "$c" && env -i PATH=/usr/bin:/bin QMB_DRIVE_C="$r/srv/dos/c" QMB_DRIVE_D="$r/srv/dos/d" \
      "$PREFIX/bin/qmbackup" --check 2>&1); rc=$?
check_eq "$rc" 1 "--check, E: unmapped: exit code"
check "grep -qE '^PROBLEM +File Directory +E:.FILES.: E: is not mapped: set QMB_DRIVE_E$' <<<\"\$out\"" \
  "--check: the unmapped drive and its variable [$out]"
check "grep -qE '^ok +Main Directory +D:.QUILLMAR. = $r/srv/dos/d/Quillmar: 2 files match' <<<\"\$out\"" \
  "--check: an area with its Linux path and files [$out]"
check "grep -qE '^ok +Archiver +Zip: $PREFIX/libexec/qmbackup/PkZip.Exe$' <<<\"\$out\"" \
  "--check: the installed bridge that would run [$out]"
check "grep -qE '^ok +Backup Directory .*: exists, writable$' <<<\"\$out\"" "--check: the backup directory [$out]"
check "grep -qE '^ok +Sysop.Log .*: found, writable$' <<<\"\$out\"" "--check: Sysop.Log [$out]"
check "grep -qE '^1 problem: ' <<<\"\$out\"" "--check: the closing count [$out]"
check_eq "$(snap)" "$before" "--check changed nothing"
line=$(grep -E '^PROBLEM +File Directory' <<<"$out")
check "grep -qxF -- '$line' '$README'" "README: the --check example shows the line the program writes [$line]"
# The README's --check example, run as its first line says, against the
# example with the DOS archivers copied along and Sysop.Log not copied:
# the program writes the README's lines.
rc_root=$WORK/readme-check; example "$rc_root"; rm "$rc_root/srv/dos/d/Quillmar/LOGS/Sysop.Log"
mkdir "$rc_root/srv/dos/d/Quillmar/ARCHIVE" && printf 'MZ\220\0' >"$rc_root/srv/dos/d/Quillmar/ARCHIVE/PKZIP.EXE"
sample=$(sed -n '/^\$ cd \/srv\/dos\/c\/QMBackup && .* qmbackup --check$/,/^```$/p' "$README" | sed '$d')
check '[ -n "$sample" ]' "README: the --check example"
sample_cmd=$(head -1 <<<"$sample"); sample_cmd=${sample_cmd#\$ }
out=$(env -i PATH="$PREFIX/bin:/usr/bin:/bin" /bin/sh -c "${sample_cmd//\/srv\/dos/$rc_root/srv/dos}" 2>&1); rc=$?
check_eq "$rc" 1 "README --check example: exit code"
# The free space is this machine's: its figure is left out of the comparison.
free_figure() { sed -E 's/^(ok|note) ( +Free space +)[0-9.]+ ([kMGTP]B|bytes?) free,/ok \2N free,/; s/(: little room to grow)$//'; }
check_eq "$(free_figure <<<"${out//$rc_root\/srv\/dos//srv/dos}")" "$(tail -n +2 <<<"$sample" | free_figure)" \
  "README: the --check example is what the program writes"
# Mended: a clean answer; after a backup, the newest archive tests good.
mended=(env -i PATH=/usr/bin:/bin QMB_DRIVE_C="$r/srv/dos/c" QMB_DRIVE_D="$r/srv/dos/d" QMB_DRIVE_E="$r/srv/dos/e")
(cd "$c" && "${mended[@]}" "$PREFIX/bin/qmbackup" >/dev/null 2>&1)
out=$(cd "$c" && "${mended[@]}" "$PREFIX/bin/qmbackup" --check 2>&1); rc=$?
check_eq "$rc" 0 "--check, mended: exit code [$out]"
check "grep -qE '^ok +Newest archive +C:.QMBACKUP.QMBackup.Zip tests good$' <<<\"\$out\"" "--check: the newest archive tested [$out]"
printf 'not an archive' >"$c/QMBackup.Zip"
out=$(cd "$c" && "${mended[@]}" "$PREFIX/bin/qmbackup" --check 2>&1); rc=$?
check_eq "$rc" 1 "--check, damaged archive: exit code"
check "grep -qE '^PROBLEM +Newest archive .*does not test good' <<<\"\$out\"" "--check: the damaged archive [$out]"
env -u QUILLMAR "$MKQM" --out "$c/QmBackup.Cfg" --host-path 'D:\QUILLMAR\' --backup-path 'C:\QMBACKUP\' \
  --extra1 'C:\OLDFILES\' >/dev/null
out=$(cd "$c" && "${mended[@]}" "$PREFIX/bin/qmbackup" --check 2>&1)
check "grep -qE '^note +Extra Directory 1 +C:.OLDFILES. = $r/srv/dos/c/OLDFILES: missing; skipped, as a run skips it$' <<<\"\$out\"" \
  "--check: an extra path that names nothing [$out]"

# --- the archiver on a Linux PATH while C: is mapped ------------------------
r=$WORK/path; example "$r"; bare=$(bare_qmb "$WORK/path")
(cd "$r/srv/dos/c/QMBackup" && env -i PATH="$ARCH:/usr/bin:/bin" QMB_DRIVE_C="$r/srv/dos/c" \
   QMB_DRIVE_D="$r/srv/dos/d" QMB_DRIVE_E="$r/srv/dos/e" "$bare" </dev/null >"$WORK/path.out" 2>&1)
check_eq "$?" 0 "a bridge on a Linux PATH, C: mapped: exit code [$(tail -3 "$WORK/path.out")]"
backed_up "$r" "a bridge on a Linux PATH"

# --- a first run with the defaults ------------------------------------------
# The form's defaults but a writable Backup Path (the one path to set beside
# the Quillmar Path): the missing Archive\ directory falls back to the
# bridges, of the build tree and of the install alike.
for q in "$QMB" "$PREFIX/bin/qmbackup"; do
  f=$WORK/first-$RANDOM; small_site "$f"
  QUILLMAR="$f/h" "$MKQM" --out "$f/w/QmBackup.Cfg" --backup-path "$(dos "$f/b")\\" \
    --area 3=0 --area 4=0 --area 6=0 --area 7=0 --area 8=0
  (cd "$f/w" && env -i PATH=/usr/bin:/bin "$q" </dev/null >"$f/out.txt" 2>&1)
  check_eq "$?" 0 "defaults with $q: exit code [$(tail -3 "$f/out.txt")]"
  check "unzip -Z1 '$f/b/QMBackup.Zip' 2>/dev/null | grep -qx Main.Zip" "defaults with $q: the combined archive"
done
# Taken literally (C:\QMBackup\ as a plain user): the stop says where and why.
if [ ! -e /QMBackup ]; then
  plain_user
  f=$WORK/literal; small_site "$f"; chmod -R a+rwX "$f"
  QUILLMAR="$f/h" "$MKQM" --out "$f/w/QmBackup.Cfg" --area 3=0 --area 4=0 --area 6=0 --area 7=0 --area 8=0
  out=$(cd "$f/w" && env -i PATH=/usr/bin:/bin "${AS_USER[@]}" "$QMB" </dev/null 2>&1); rc=$?
  check "[ $rc -ne 0 ]" "defaults taken literally: a failure"
  check "grep -qF 'C:\\QMBackup\\: /QMBackup: missing, and / is not writable' <<<\"\$out\"" \
    "defaults taken literally: the backup directory's Linux path and the cause [$out]"
fi

finish
