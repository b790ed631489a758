#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cp437_names_test.sh: paths and masks from the record, written the
# editor's way (code page 437 bytes), reach the host's UTF-8 names: an
# Extra Path ending in "Été" and a mask "*.é" are backed up; a host name
# code page 437 cannot show is backed up and named in a warning and in the
# --check row; -B takes its value as a DOS name (cut by characters, refused
# with a character no DOS name holds). With zip and the real reader (7z).
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built 7z zip

E_ACUTE=$'\x82'          # é in code page 437
E_ACUTE_CAP=$'\x90'      # É
JAPAN=$'\xe6\x97\xa5\xe6\x9c\xac'   # 日本, which code page 437 cannot show
# The member names of area archive $2 inside combined archive $1, sorted.
area_members() {
  local t; t=$(mktemp -d "$WORK/m.XXXXXX")
  (cd "$t" && 7z x -y -- "$1" >/dev/null 2>&1)
  local inner; inner=$(find "$t" -maxdepth 1 -iname "$2")
  [ -n "$inner" ] && LC_ALL=C.UTF-8 7z l -ba -slt "$inner" | sed -n 's/^Path = //p' | LC_ALL=C sort | tr '\n' ' '
}

w=$WORK/names; make_site "$w"
mkdir -p "$w/srv/bbs/Été"
echo menu >"$w/srv/bbs/Été/Menu.Txt"; echo prix >"$w/srv/bbs/Été/Prix.é"
echo cafe >"$w/bbs/Data/Café.é"; echo other >"$w/bbs/Data/Notes.é"
echo far >"$w/bbs/Data/$JAPAN.é"; echo plain >"$w/bbs/Data/Plain.Txt"
make_config "$w" --mask "2=*.$E_ACUTE" --extra1 "$(dos "$w/srv/bbs")\\${E_ACUTE_CAP}t$E_ACUTE\\"

# 1. A backup run, named with -B as typed in UTF-8: eight characters,
# nine bytes, no warning.
run_qmb "$w" -B 'abcdefgÄ'; cp "$w/out.txt" /tmp/cp437_run1.txt
check_eq "$RC" 0 "backup: exit code [$(tail -n 4 "$w/out.txt" | tr '\n' '|')]"
check "[ -f '$w/bk/abcdefgÄ.Zip' ]" "-B abcdefgÄ: no archive named abcdefgÄ.Zip ($(ls "$w/bk" | tr '\n' ' '))"
check "! grep -q 'longer than 8' '$w/out.txt'" "-B abcdefgÄ: a warning of its length"
check "grep -q 'Backup complete: 3 areas, 8 files, .* in abcdefgÄ.Zip' '$w/out.txt'" \
  "-B abcdefgÄ: the closing line [$(tail -n 1 "$w/out.txt")]"
check_eq "$(area_members "$w/bk/abcdefgÄ.Zip" Data.Zip)" "Café.é Notes.é $JAPAN.é " "Data with the mask *.é"
check_eq "$(area_members "$w/bk/abcdefgÄ.Zip" Extra1.Zip)" "Menu.Txt Prix.é " "Extra1 in Été"
check "! grep -q 'does not exist' '$w/out.txt'" "a path of the record said to be missing"
check "grep -q \"Data Directory ($w/bbs/Data): 1 file name holds characters code page 437 cannot show: the file is backed up as it is, but no DOS program sees it: $JAPAN.é\" '$w/out.txt'" \
  "the warning for a name code page 437 cannot show [$(grep -i 'code page' "$w/out.txt")]"

# 2. -B cut at eight characters, never inside one.
run_qmb "$w" -B 'ÄÄÄÄÄÄÄÄÄ'
check_eq "$RC" 0 "-B ÄÄÄÄÄÄÄÄÄ: exit code"
check "[ -f '$w/bk/ÄÄÄÄÄÄÄÄ.Zip' ]" "-B ÄÄÄÄÄÄÄÄÄ: no archive named ÄÄÄÄÄÄÄÄ.Zip ($(ls "$w/bk" | tr '\n' ' '))"
check "grep -q 'the archive is named \"ÄÄÄÄÄÄÄÄ\"' '$w/out.txt'" "-B ÄÄÄÄÄÄÄÄÄ: the warning of its cut"

# 3. -B with characters no DOS name holds: refused, nothing made.
before=$(ls "$w/bk" | tr '\n' ' ')
run_qmb "$w" -B "Day$JAPAN"
check_eq "$RC" 1 "-B Day$JAPAN: exit code"
check "grep -q 'holds characters no DOS name can' '$w/out.txt'" "-B Day$JAPAN: the refusal [$(head -2 "$w/out.txt")]"
check_eq "$(ls "$w/bk" | tr '\n' ' ')" "$before" "-B Day$JAPAN: the backup directory changed"

# 4. --check says the same before a run.
run_qmb "$w" --check
check "grep -q 'Data Directory.*3 files match \*\.é.*1 file name holds characters code page 437 cannot show.*$JAPAN\.é' '$w/out.txt'" \
  "--check: the Data row [$(grep 'Data Directory' "$w/out.txt")]"
check "grep -q 'Extra Directory 1  C:.*.srv.bbs.Été. = $w/srv/bbs/Été: 2 files match' '$w/out.txt'" \
  "--check: the Extra1 row [$(grep -a 'Extra Directory 1' "$w/out.txt")]"

cat "$WORK/names/out.txt" > /tmp/cp437_last_out.txt; finish
