#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# backup_dir_rules_test.sh: what a run may do to the backup directory.
# A failed night never purges (four failing nights under a fixed clock keep
# every good dated archive, a good night then purges and names what it
# deleted); -M never deletes the newest dated archive; a run lock that is a
# symlink is refused and its target never made, nor is the target of a link
# planted as the run's temporary archive or an area archive (zip, arj, lha)
# made, changed or packed, nor the link itself touched; new archives are private
# and a replacing one keeps the mode, owner and group of the one it
# replaces; a reader that goes away (`| head -1`) or a full standard output
# never ends a backup.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built unzip 7z

night() {  # root "YYYY-MM-DD" ; a backup run at 02:00 of that day
  (cd "$1/start" && at_fake_time -f "$2 02:00:00" "$QMB" </dev/null >"$1/out.txt" 2>&1)
  RC=$?
}
dated_in() { (cd "$1" && find . -maxdepth 1 -name 'QMB-*' -printf '%f\n') | LC_ALL=C sort | tr '\n' ' '; }

# 1. Dated backups kept 3 days. Three good nights, each archive stamped
# with its night; then the archiver's directory is wrong for four nights:
# every run fails (exit 10, a failed log entry) and no good archive goes.
# A good night after them purges the three and names each.
w=$WORK/nights; make_site "$w"; make_config "$w" --dated 1 --days 3
for d in 01 02 03; do
  night "$w" "2026-12-$d"
  check_eq "$RC" 0 "good night $d: exit code"
  touch -d "2026-12-$d 02:00:00" "$w/bk/QMB-12$d.Zip"
done
good='QMB-1201.Zip QMB-1202.Zip QMB-1203.Zip '
check_eq "$(dated_in "$w/bk")" "$good" "three good nights"
make_config "$w" --dated 1 --days 3 --archiver-path "$(dos "$WORK/no-archivers")\\"
bare=$(bare_qmb "$w")  # no bridges beside it to fall back on
for d in 10 11 12 13; do
  QMB=$bare night "$w" "2026-12-$d"
  check_eq "$RC" 10 "failing night $d: exit code"
  check_eq "$(dated_in "$w/bk")" "$good" "failing night $d: the good archives are kept"
  check "! grep -q 'Purged' '$w/out.txt'" "failing night $d: a purge line"
  check "grep -q 'Old backups were not purged: this run failed' '$w/out.txt'" "failing night $d: why nothing was purged"
done
check_eq "$(grep -c 'Backup FAILED' "$w/bbs/Logs/Sysop.Log")" 4 "four failed log entries"
make_config "$w" --dated 1 --days 3
night "$w" 2026-12-14
check_eq "$RC" 0 "good night after: exit code"
check_eq "$(dated_in "$w/bk")" "QMB-1214.Zip " "good night after: purged down to its own archive"
for d in 01 02 03; do
  check "grep -q 'Purged old backup QMB-12$d.Zip' '$w/out.txt'" "good night after: QMB-12$d.Zip named"
done

# 2. -M alone: whatever the age, the newest dated archive stays; the others
# past the age go, each named.
w=$WORK/monly; make_site "$w"; make_config "$w" --days 3
for d in 01 02 03; do echo "$d" >"$w/bk/QMB-01$d.Zip"; touch -d "2026-01-$d 12:00" "$w/bk/QMB-01$d.Zip"; done
run_qmb "$w" -M
check_eq "$RC" 0 "-M: exit code"
check_eq "$(dated_in "$w/bk")" "QMB-0103.Zip " "-M: the newest is kept"
check_eq "$(grep -c 'Purged old backup' "$w/out.txt")" 2 "-M: one line per deleted archive"

# 3. A run lock that is a symlink, dangling or to a file, is refused before
# anything is written: exit 1, a message with its Linux path, the target
# neither made nor changed, no archive.
for kind in dangling file; do
  w=$WORK/lock-$kind; make_site "$w"; make_config "$w"
  [ $kind = file ] && echo "someone's file" >"$w/target"
  ln -s "$w/target" "$w/bk/QmBackup.Lck"
  run_qmb "$w"
  check_eq "$RC" 1 "lock $kind link: exit code"
  check "grep -q '$w/bk/QmBackup.Lck is a symbolic link' '$w/out.txt'" "lock $kind link: the message ($(tr '\n' '|' <"$w/out.txt"))"
  check "[ ! -e '$w/bk/QMBackup.Zip' ]" "lock $kind link: an archive was made"
  check "[ -L '$w/bk/QmBackup.Lck' ]" "lock $kind link: the link was replaced"
  if [ $kind = file ]; then
    check_eq "$(cat "$w/target")" "someone's file" "lock file link: the target was changed"
  else
    check "[ ! -e '$w/target' ]" "lock dangling link: the target was made"
  fi
  check_eq "$(cat "$w/bbs/Logs/Sysop.Log")" "Earlier entry"$'\r' "lock $kind link: a log entry"
done

# Planted symlinks, for each archiver: one named like the run's temporary
# archive, dangling or to a file; area archives Main (dangling), Data (to
# another user's file) and Extra1 (to a private file, with no extra path
# set). The run makes its archives in a work directory of its own, so each
# link is left as it is: no target is made, changed or packed, and the
# combined archive holds the areas of this run only.
for a in ZIP:Zip ARJ:Arj LHA:Lzh; do
  w=$WORK/links-${a%:*}; make_site "$w"; make_config "$w" --archiver "${a%:*}"
  ext=${a#*:}
  echo "someone's file" >"$w/kept"; echo "private" >"$w/secret"; chmod 0600 "$w/secret"
  ln -s "$w/made" "$w/bk/Qmb.New.$ext"
  ln -s "$w/made-main" "$w/bk/Main.$ext"
  ln -s "$w/kept" "$w/bk/Data.$ext"
  ln -s "$w/secret" "$w/bk/Extra1.$ext"
  run_qmb "$w"
  check_eq "$RC" 0 "planted links, ${a%:*}: exit code"
  check "[ ! -e '$w/made' ] && [ ! -e '$w/made-main' ]" "planted links, ${a%:*}: a dangling link was followed"
  check_eq "$(cat "$w/kept")" "someone's file" "planted links, ${a%:*}: a link's target was changed"
  check_eq "$(7z l -slt "$w/bk/QMBackup.$ext" | sed -n 's/^Path = //p' | tail -n +2 | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')" \
    "data.${ext,,} main.${ext,,} " "planted links, ${a%:*}: the combined archive's members"
  check_eq "$(find "$w/bk" -type l -printf '%f>%l\n' | LC_ALL=C sort | tr '\n' ' ')" \
    "Data.$ext>$w/kept Extra1.$ext>$w/secret Main.$ext>$w/made-main Qmb.New.$ext>$w/made " \
    "planted links, ${a%:*}: links in the backup directory not left as they were"
  ln -sfn "$w/kept" "$w/bk/Qmb.New.$ext"
  run_qmb "$w"
  check_eq "$(cat "$w/kept")" "someone's file" "planted Qmb.New.$ext: the link's target was changed"
  check "[ -L '$w/bk/Qmb.New.$ext' ] && [ -f '$w/bk/QMBackup.$ext' ]" "planted Qmb.New.$ext: the run"
done

# 4. Private by default, whatever the caller's umask: the combined archive
# and the lock are 0600. A combined archive that replaces one keeps that
# one's mode, owner and group; the log keeps its own mode.
w=$WORK/modes; make_site "$w"; make_config "$w"
chmod 0644 "$w/bbs/Logs/Sysop.Log"
old_umask=$(umask); umask 022; run_qmb "$w"; umask "$old_umask"
check_eq "$RC" 0 "modes: exit code"
check_eq "$(stat -c %a "$w/bk/QMBackup.Zip")" 600 "modes: new combined archive"
check_eq "$(stat -c %a "$w/bk/QmBackup.Lck")" 600 "modes: new lock"
check_eq "$(stat -c %a "$w/bbs/Logs/Sysop.Log")" 644 "modes: Sysop.Log"
chmod 0640 "$w/bk/QMBackup.Zip"
if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$w/bk/QMBackup.Zip"; fi
owner=$(stat -c %U:%G "$w/bk/QMBackup.Zip")
echo more >"$w/bbs/More.Txt"
run_qmb "$w"
check_eq "$RC" 0 "replacing: exit code"
check "unzip -p '$w/bk/QMBackup.Zip' Main.Zip >'$w/main.zip' && unzip -Z1 '$w/main.zip' | grep -qx More.Txt" \
  "replacing: the new archive"
check_eq "$(stat -c %a "$w/bk/QMBackup.Zip")" 640 "replacing: the mode of the replaced archive"
check_eq "$(stat -c %U:%G "$w/bk/QMBackup.Zip")" "$owner" "replacing: the owner and group of the replaced archive"

# 5. Output nobody reads: the reader gone after one line, or a full disk
# behind standard output and error. The backup, the log entry and the exit
# code are those of a run with its output read; no archiver goes on
# writing after the run.
w=$WORK/pipe; make_site "$w"; make_config "$w"
mkdir -p "$w/bbs/Many"
for i in $(seq 1 1500); do echo "file $i" >"$w/bbs/Many/File$i.Txt"; done
make_config "$w" --area 3=1
"$MKHOST" --out "$w/bbs/Config.Qm" --data-path "$(dos "$w/bbs/Data")\\" --logs-path "$(dos "$w/bbs/Logs")\\" \
  --file-path "$(dos "$w/bbs/Many")\\" >/dev/null
(cd "$w/start" && "$QMB" --verbose </dev/null 2>&1 | head -1 >/dev/null; echo "${PIPESTATUS[0]}" >"$w/rc")
check_eq "$(cat "$w/rc")" 0 "reader gone: exit code"
check "unzip -tq '$w/bk/QMBackup.Zip' >/dev/null" "reader gone: the combined archive"
check_eq "$(unzip -Z1 "$w/bk/QMBackup.Zip" | sort | tr '\n' ' ')" "Data.Zip File.Zip Main.Zip " "reader gone: the areas"
check_eq "$(unzip -p "$w/bk/QMBackup.Zip" File.Zip >"$w/file.zip" && unzip -Z1 "$w/file.zip" | wc -l)" 1500 \
  "reader gone: every file of the area"
check_eq "$(grep -c 'System backed up' "$w/bbs/Logs/Sysop.Log")" 1 "reader gone: the log entry"
check_eq "$(left_behind "$w/bk")" "" "reader gone: files left behind"
sum=$(sha1sum <"$w/bk/QMBackup.Zip"); sleep 0.5
check_eq "$(sha1sum <"$w/bk/QMBackup.Zip")" "$sum" "reader gone: the archive changed after the run"
rm -f "$w/bk/QMBackup.Zip"
(cd "$w/start" && "$QMB" </dev/null >/dev/full 2>/dev/full); RC=$?
check_eq "$RC" 0 "full output: exit code"
check "unzip -tq '$w/bk/QMBackup.Zip' >/dev/null" "full output: the combined archive"
check_eq "$(grep -c 'System backed up' "$w/bbs/Logs/Sysop.Log")" 2 "full output: the log entry"
check_eq "$(left_behind "$w/bk")" "" "full output: files left behind"

finish
