#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cp437_output_test.sh: a Backup Path of the record written in code page
# 437 bytes ("Été") reaches every --check row and the run's output lines in
# UTF-8; an archive named with -B in code page 437 is found by its UTF-8
# name with --list and --check; a -B value with stray bytes is quoted with
# them as \xNN; a restore stopped while it unpacks leaves no area archive
# in its directory (and no private directory behind). With zip and the
# real reader (7z).
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built 7z zip

ETE=$'\x90t\x82'   # Été in code page 437
# Whether file $1 is UTF-8 throughout.
utf8() { iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1; }

w=$WORK/ete; make_site "$w"
mkdir -p "$w/Été"
echo data >"$w/bbs/Data/Users.Dat"
make_config "$w" --backup-path "$(dos "$w")\\$ETE\\"

# 1. --check before the first run, and the run itself.
run_qmb "$w" --check
check "utf8 '$w/out.txt'" "--check: output not UTF-8 [$(grep -a -n $'\x90' "$w/out.txt")]"
for row in "Backup Directory" "Run lock" "Newest archive"; do
  check "grep -q '^[a-zA-Z]* *$row .*Été' '$w/out.txt'" "--check: the $row row without Été [$(grep -a "$row" "$w/out.txt")]"
done
run_qmb "$w"
check_eq "$RC" 0 "backup: exit code [$(tail -n 3 "$w/out.txt" | tr '\n' '|')]"
check "[ -f '$w/Été/QMBackup.Zip' ]" "backup: no QMBackup.Zip in Été ($(ls "$w/Été" | tr '\n' ' '))"
check "utf8 '$w/out.txt'" "backup: output not UTF-8 [$(grep -a -n $'\x90' "$w/out.txt")]"

# 2. --check with an archive there, and --check of it by name.
run_qmb "$w" --check
check "utf8 '$w/out.txt'" "--check after a run: output not UTF-8 [$(grep -a -n $'\x90' "$w/out.txt")]"
check "grep -q 'Newest archive .*Été.QMBackup.Zip tests good' '$w/out.txt'" \
  "--check: the newest archive row [$(grep -a 'Newest archive' "$w/out.txt")]"
run_qmb "$w" --check QMBackup.Zip
check "utf8 '$w/out.txt' && grep -q 'Archive .*Été.QMBackup.Zip = ' '$w/out.txt'" \
  "--check ARCHIVE: the archive row [$(grep -a 'Archive ' "$w/out.txt")]"

# An archive named with -B in code page 437: its --list row in UTF-8.
run_qmb "$w" -B 'ÄÄ'
check "[ -f '$w/Été/ÄÄ.Zip' ]" "-B ÄÄ: no ÄÄ.Zip in Été ($(ls "$w/Été" | tr '\n' ' '))"
run_qmb "$w" --list ÄÄ.Zip --json
check "utf8 '$w/out.txt' && grep -q '\"name\":\"ÄÄ.Zip\"' '$w/out.txt'" "--list ÄÄ.Zip --json: its name [$(cat -v "$w/out.txt")]"
run_qmb "$w" --check ÄÄ.Zip
check_eq "$RC" 0 "--check ÄÄ.Zip: exit code [$(cat -v "$w/out.txt")]"
rm -f "$w/Été/ÄÄ.Zip"

# 3. -B with a stray byte: quoted with it shown as \xNN.
run_qmb "$w" -B $'Day\xff'
check_eq "$RC" 1 "-B with a stray byte: exit code"
check "utf8 '$w/out.txt' && grep -qF '\"Day\\xFF\"' '$w/out.txt'" "-B with a stray byte: the refusal [$(head -2 "$w/out.txt")]"

# 4. A restore stopped (SIGTERM) as the first area archive is unpacked,
# the other still waiting: no area archive in the directory, no private directory left.
shim=$WORK/shim; mkdir -p "$shim" "$WORK/tmp"
real7z=$(command -v 7z)
cat >"$shim/7z" <<SH
#!/bin/sh
case "\$1 \$*" in x*QMBackup.Zip*) ;; x*) kill -TERM \$PPID; sleep 1;; esac
exec "$real7z" "\$@"
SH
chmod +x "$shim/7z"
run_qmb "$w" PATH="$shim:$PATH" TMPDIR="$WORK/tmp" --restore "$w/restored"
check_eq "$RC" 143 "stopped restore: exit code [$(tail -n 3 "$w/out.txt" | tr '\n' '|')]"
check_eq "$(find "$w/restored" -maxdepth 1 -iname '*.zip' 2>/dev/null)" "" "stopped restore: an area archive left in DIR"
check_eq "$(ls -A "$WORK/tmp")" "" "stopped restore: left in TMPDIR"
# Unstopped, the same restore gives the files back.
rm -rf "$w/restored"
run_qmb "$w" TMPDIR="$WORK/tmp" --restore "$w/restored"
check_eq "$RC" 0 "restore: exit code [$(tail -n 3 "$w/out.txt" | tr '\n' '|')]"
check_eq "$(cat "$w/restored/Data/Users.Dat" 2>/dev/null)" "data" "restore: Users.Dat"
check_eq "$(ls -A "$w/restored" | tr '\n' ' ')" "Data Main " "restore: what DIR holds"
check_eq "$(ls -A "$WORK/tmp")" "" "restore: left in TMPDIR"
finish
