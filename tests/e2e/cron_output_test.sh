#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cron_output_test.sh: what a run without a terminal writes, as cron mails
# it and the journal files it. A good run of a 2,000-file installation is a
# short summary on standard output and nothing on standard error, with
# figures that agree with the archives' own listings; --verbose adds every
# line of the archivers; a failing run puts its report and the archiver's
# own error line on standard error; the journal's priority prefixes appear
# only where JOURNAL_STREAM names the stream; what an area leaves out is
# said; a not-installed archiver is named once.
. "$(dirname "$0")/lib.sh" "$1"

require_built unzip

# The size as the summary writes it: bytes, then one decimal in units of 1,000.
size_text() {
  awk -v b="$1" 'BEGIN {
    if (b == 1) { print "1 byte"; exit } if (b < 1000) { print b " bytes"; exit }
    v = b / 1000; split("kB MB GB TB", u, " "); i = 1
    while (v >= 999.95 && i < 4) { v /= 1000; i++ }
    printf "%.1f %s\n", v, u[i] }'
}
commas() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

# The installation: Data holds 2,000 files of 1,000 bytes, Main three files,
# Msgs 25, Logs an empty Sysop.Log; the other areas off.
d=$WORK/s
small_site "$d" --area 5=1 --area 8=1 --dated 0 --extra1 '' --extra2 '' >/dev/null
"$MKHOST" --out "$d/h/Config.Qm" --data-path "$(dos "$d/h/Data")\\" --logs-path "$(dos "$d/h/Logs")\\" \
  --msgs-path "$(dos "$d/h/Msgs")\\" --text-path '' --lang-path '' --menu-path '' --file-path '' >/dev/null
rm -f "$d/h/Data/Users.Dat"
(cd "$d/h/Data" && head -c 2000000 /dev/urandom | split -b 1000 -a 4 -d - Rec && for f in Rec*; do mv "$f" "$f.Dat"; done)
mkdir -p "$d/h/Msgs"; for i in $(seq 1 25); do printf 'message %s\r\n' "$i" >"$d/h/Msgs/M$i.Msg"; done

run() {  # out-prefix [options...]: standard output and error apart
  local p=$1; shift
  (cd "$d/w" && "$QMB" "$@" </dev/null >"$p.out" 2>"$p.err"); RC=$?
}

# A good run.
run "$WORK/good"
check_eq "$RC" 0 "good run: exit code ($(cat "$WORK/good.err"))"
check "[ $(wc -l <"$WORK/good.out") -le 30 ]" "good run: at most 30 lines, got $(wc -l <"$WORK/good.out")"
check_eq "$(wc -c <"$WORK/good.err")" 0 "good run: nothing on standard error [$(cat "$WORK/good.err")]"
mkdir -p "$WORK/x" && (cd "$WORK/x" && unzip -qo "$d/b/QMBackup.Zip")
data_zip=$(stat -c %s "$WORK/x/Data.Zip"); comb=$(stat -c %s "$d/b/QMBackup.Zip")
listed=$(unzip -l "$WORK/x/Data.Zip" | tail -n 1 | awk '{print $1 " " $2}')
check_eq "$listed" "2000000 2000" "the Data archive's own listing: 2,000 files of 2,000,000 bytes"
check "grep -qx 'Data Directory: 2,000 files, 2.0 MB read, archive $(size_text "$data_zip")' '$WORK/good.out'" \
  "Data's line with its figures: $(grep Data "$WORK/good.out")"
msgs_bytes=$(cat "$d"/h/Msgs/* | wc -c)
check "grep -qx 'Message Directory: 25 files, $(size_text "$msgs_bytes") read, archive $(size_text "$(stat -c %s "$WORK/x/Msgs.Zip")")' '$WORK/good.out'" \
  "Msgs's line: $(grep Message "$WORK/good.out")"
check "grep -qx 'File Directory: skipped' '$WORK/good.out'" "an area that is off: skipped"
check "grep -qx 'Archiving QMBackup.Zip: done, $(size_text "$comb")' '$WORK/good.out'" \
  "the combined archive's line with its size: $(grep Archiving "$WORK/good.out")"
main_bytes=$(find "$d/h" -maxdepth 1 -type f -printf '%s\n' | awk '{s += $1} END {print s}')
main_files=$(find "$d/h" -maxdepth 1 -type f | wc -l)
total=$((2000000 + msgs_bytes + main_bytes))
check "grep -Eq '^Backup complete: 4 areas, $(commas $((2026 + main_files))) files, $(size_text $total) in QMBackup.Zip, $(size_text "$comb"), [0-9.]+ s$' '$WORK/good.out'" \
  "the closing line: $(tail -n 1 "$WORK/good.out")"
check_eq "$(grep -c 'adding:' "$WORK/good.out")" 0 "no archiver line on a good run"
check_eq "$(grep -c '^Quillmar Backup v1.5$' "$WORK/good.out")" 1 "the banner once"
cp "$WORK/good.out" "$WORK/mail-good.txt"

# --verbose: every line of the archivers as well.
run "$WORK/verbose" --verbose --full  # every archiver runs again
check_eq "$RC" 0 "--verbose: exit code"
check_eq "$(grep -c '^  adding: Rec[0-9]*.Dat' "$WORK/verbose.out")" 2000 "--verbose: a line for each of Data's files"
check "grep -qx 'Data Directory: busy' '$WORK/verbose.out' && grep -q '^Backup complete: ' '$WORK/verbose.out'" \
  "--verbose: the marks and the summary too"

# A failing run: the archiver refuses Data with its own error line.
mkdir -p "$d/fake"
cat >"$d/fake/PkZip.Exe" <<EOS
#!/bin/bash
case "\$*" in *'\h\Data\'*) echo "zip I/O error: No space left on device"; echo "zip error: Output file write failure (write error on zip file)"; exit 14 ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOS
chmod +x "$d/fake/PkZip.Exe"
cp "$d/w/QmBackup.Cfg" "$WORK/QmBackup.Cfg.good"
"$MKQM" --out "$d/w/QmBackup.Cfg" --host-path "$(dos "$d/h")\\" --backup-path "$(dos "$d/b")\\" \
  --archiver-path "$(dos "$d/fake")\\" --fades 0 --days 0 --dated 0 --extra1 '' --extra2 '' \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=1 --area 6=0 --area 7=0 --area 8=1 >/dev/null
run "$WORK/fail"
check_eq "$RC" 10 "failing run: exit code"
check "grep -qx 'Data Directory: FAILED: the archiver PkZip.Exe ended with exit status 14' '$WORK/fail.err'" \
  "failing run: the slot and its cause on standard error [$(cat "$WORK/fail.err")]"
check "grep -qx '    zip error: Output file write failure (write error on zip file)' '$WORK/fail.err'" \
  "failing run: the archiver's lines under its slot"
check "grep -q '^Backup FAILED: Data Directory failed; ' '$WORK/fail.err'" "failing run: the closing line on standard error"
check "grep -qx '  Data Directory: the archiver PkZip.Exe ended with exit status 14' '$WORK/fail.err'" \
  "failing run: the report names the slot and its cause"
check "grep -q '^Data Directory: the copy of .* is carried over' '$WORK/fail.err'" \
  "failing run: the last good copy of the area carried over, and said so"
check "grep -qx 'Archiving QMBackup.Zip: done, .*' '$WORK/fail.out'" "failing run: the combined archive made with the carried copy"
check "! grep -q 'activity window' '$WORK/fail.out' '$WORK/fail.err'" "failing run: no activity window headless"
check_eq "$(grep -c 'FAILED' "$WORK/fail.out")" 0 "failing run: no failure on standard output"
check "grep -qx 'Main Directory: [0-9]* files, .*' '$WORK/fail.out'" "failing run: the good areas on standard output"
cp "$WORK/fail.err" "$WORK/mail-fail.txt"

# The journal: prefixes only where JOURNAL_STREAM is the stream's own
# device and inode (here standard error's file), never otherwise.
: >"$WORK/j.err"
js=$(stat -c '%d:%i' "$WORK/j.err")
(cd "$d/w" && JOURNAL_STREAM=$js "$QMB" </dev/null >"$WORK/j.out" 2>>"$WORK/j.err")
check "grep -q '^<3>Data Directory: FAILED' '$WORK/j.err' && grep -q '^<3>Backup FAILED' '$WORK/j.err'" \
  "journal: failures at priority 3 [$(head -3 "$WORK/j.err")]"
check_eq "$(grep -vc '^<[34]>' "$WORK/j.err")" 0 "journal: every line on standard error has its priority"
check_eq "$(grep -c '^<' "$WORK/j.out")" 0 "journal: standard output (not the journal) without prefixes"
: >"$WORK/j2.out"
(cd "$d/w" && JOURNAL_STREAM=$(stat -c '%d:%i' "$WORK/j2.out") "$QMB" </dev/null >>"$WORK/j2.out" 2>"$WORK/j2.err")
check "grep -q '^<6>Main Directory: ' '$WORK/j2.out'" "journal on standard output: info lines at priority 6"
check_eq "$(grep -c '^<' "$WORK/j2.err")" 0 "journal on standard output only: standard error without prefixes"
(cd "$d/w" && JOURNAL_STREAM=1:2 "$QMB" </dev/null >"$WORK/j3.out" 2>"$WORK/j3.err")
check_eq "$(cat "$WORK/j3.out" "$WORK/j3.err" | grep -c '^<')" 0 "a JOURNAL_STREAM of another stream: no prefixes"

# What is left out is said: a subdirectory, a FIFO, a dangling link, an
# extra path that does not exist.
cp "$WORK/QmBackup.Cfg.good" "$d/w/QmBackup.Cfg"
"$MKQM" --out "$d/w/QmBackup.Cfg" --host-path "$(dos "$d/h")\\" --backup-path "$(dos "$d/b")\\" \
  --archiver-path "$(dos "$ARCH")\\" --fades 0 --days 0 --dated 0 --extra1 "$(dos "$d/Uplods")\\" --extra2 '' \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=1 --area 6=0 --area 7=0 --area 8=1 >/dev/null
mkdir -p "$d/h/Msgs/Uploads" "$d/h/Msgs/Old"; mkfifo "$d/h/Msgs/Pipe.Msg"; ln -s "$d/nowhere" "$d/h/Msgs/Gone.Msg"
run "$WORK/left"
check_eq "$RC" 0 "left out: exit code"
check "grep -qx 'Message Directory ($d/h/Msgs): 2 subdirectories are not included: Old, Uploads' '$WORK/left.err'" \
  "left out: the subdirectories named [$(cat "$WORK/left.err")]"
check "grep -q '^Message Directory ($d/h/Msgs): 2 special files .* not included: Gone.Msg, Pipe.Msg$' '$WORK/left.err'" \
  "left out: the special files named"
check "grep -qF 'Extra Path 1 $(dos "$d/Uplods")\\ does not exist' '$WORK/left.err'" \
  "left out: the extra path that does not exist"
check "! grep -q 'Extra Directory 1: skipped' '$WORK/left.out'" "left out: a mistyped extra path is not just skipped"
rm -rf "$d/h/Msgs/Uploads" "$d/h/Msgs/Old" "$d/h/Msgs/Pipe.Msg" "$d/h/Msgs/Gone.Msg"

# Dated archives and a purge age: each archive the purge deletes has its line.
"$MKQM" --out "$d/w/QmBackup.Cfg" --host-path "$(dos "$d/h")\\" --backup-path "$(dos "$d/b")\\" \
  --archiver-path "$(dos "$ARCH")\\" --fades 0 --days 7 --dated 1 --extra1 '' --extra2 '' \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=1 --area 6=0 --area 7=0 --area 8=1 >/dev/null
cp "$d/b/QMBackup.Zip" "$d/b/QMB-0101.Zip"; cp "$d/b/QMBackup.Zip" "$d/b/QMB-0102.Zip"
touch -d '30 days ago' "$d/b/QMB-0101.Zip" "$d/b/QMB-0102.Zip"
run "$WORK/purge"
check_eq "$RC" 0 "purge: exit code [$(cat "$WORK/purge.err")]"
check_eq "$(grep -c 'Purged old backup QMB-010[12].Zip' "$WORK/purge.out")" 2 "purge: a line for each archive it deleted"
check "[ $(wc -l <"$WORK/purge.out") -le 30 ]" "purge: still at most 30 lines"
check_eq "$(wc -c <"$WORK/purge.err")" 0 "purge: nothing on standard error"
cp "$WORK/purge.out" "$WORK/mail-purge.txt"
cp "$WORK/QmBackup.Cfg.good" "$d/w/QmBackup.Cfg"

# RAR without rar: the bridge's not-installed line once in the whole mail.
cp "$WORK/QmBackup.Cfg.good" "$d/w/QmBackup.Cfg"
run "$WORK/rar" -A RAR
check_eq "$RC" 10 "-A RAR without rar: exit code"
check_eq "$(cat "$WORK/rar.out" "$WORK/rar.err" | grep -c 'is not installed')" 1 \
  "-A RAR without rar: the not-installed line once [$(cat "$WORK/rar.err")]"

# An archiver killed by a signal is named so, and one that exits with 130
# is not taken for one.
cat >"$d/fake/PkZip.Exe" <<EOS
#!/bin/bash
case "\$*" in *'\h\Data\'*) kill -9 \$\$ ;; *'\h\Msgs\'*) exit 130 ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOS
"$MKQM" --out "$d/w/QmBackup.Cfg" --host-path "$(dos "$d/h")\\" --backup-path "$(dos "$d/b")\\" \
  --archiver-path "$(dos "$d/fake")\\" --fades 0 --days 0 --dated 0 --extra1 '' --extra2 '' \
  --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=1 --area 6=0 --area 7=0 --area 8=1 >/dev/null
run "$WORK/killed"
check "grep -qx 'Data Directory: FAILED: the archiver PkZip.Exe was killed by signal 9' '$WORK/killed.err'" \
  "killed: the signal named [$(cat "$WORK/killed.err")]"
check "grep -qx 'Message Directory: FAILED: the archiver PkZip.Exe ended with exit status 130' '$WORK/killed.err'" \
  "exit status 130: an exit status"
cp "$WORK/QmBackup.Cfg.good" "$d/w/QmBackup.Cfg"

# A refusal is a failure: a missing Config.Qm's message on standard error.
mv "$d/h/Config.Qm" "$d/h/Config.Qm.away"
run "$WORK/refused"
mv "$d/h/Config.Qm.away" "$d/h/Config.Qm"
check_eq "$RC" 1 "missing Config.Qm: exit code"
check "grep -q 'Config.Qm not found' '$WORK/refused.err'" "missing Config.Qm: the message on standard error [$(cat "$WORK/refused.err")]"
check "! grep -q 'not found' '$WORK/refused.out'" "missing Config.Qm: not on standard output"

# QMB_SHOW_MAIL=1: the mails as the README shows them.
if [ -n "${QMB_SHOW_MAIL:-}" ]; then
  for m in good purge; do echo "--- $m"; cat "$WORK/mail-$m.txt"; done
  echo "--- fail (standard error)"; cat "$WORK/mail-fail.txt"; echo "--- left out (standard error)"; cat "$WORK/left.err"
fi
finish
