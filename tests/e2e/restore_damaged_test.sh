#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# restore_damaged_test.sh: a restore from a combined archive whose bytes
# were damaged on the disk after the run (bit rot, a bad copy). 7z writes a
# member out even when its checksum does not match; such a file must not
# be left among the restored ones, nor counted as restored. The other
# files of its area, which read back whole, are restored; the restore says
# which file is damaged and ends incomplete (exit 10).
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z unzip

# Data holds six random files of 20,000 bytes (zip stores them as they
# are); twenty bytes 10,000 bytes into Data.Zip's data in the combined
# archive are overwritten: inside the first of them, clear of any header.
w=$WORK/site; small_site "$w" >/dev/null; mkdir -p "$w/start"; cp "$w/w/QmBackup.Cfg" "$w/start/"
for i in 1 2 3 4 5 6; do head -c 20000 /dev/urandom >"$w/h/Data/Rec$i.Dat"; done
run_qmb "$w"
check_eq "$RC" 0 "the backup [$(tail -n 3 "$w/out.txt" | tr '\n' '|')]"
a=$w/b/QMBackup.Zip
at=$(zipinfo -v "$a" Data.Zip | sed -n 's/^ *offset of local header from start of archive: *\([0-9]*\).*/\1/p')
check '[ -n "$at" ]' "Data.Zip is not found in the combined archive"
printf 'XXXXXXXXXXXXXXXXXXXX' | dd of="$a" bs=1 seek=$((at + 10000)) conv=notrunc 2>/dev/null

run_qmb "$w" --restore "$WORK/r"
out=$(cat "$w/out.txt")
check_eq "$RC" 10 "damaged file: exit code [$out]"
# Each file of Data is either restored byte-equal or absent and named.
present=0 absent=0
for f in "$w/h/Data"/*; do
  n=${f##*/}
  if [ -e "$WORK/r/Data/$n" ]; then
    present=$((present + 1))
    check "cmp -s '$f' '$WORK/r/Data/$n'" "damaged file: $n is among the restored files, not as it was"
  else
    absent=$((absent + 1))
    check "grep -q '\"$n\" .*damaged' <<<\"\$out\"" "damaged file: $n is not restored and not named [$out]"
  fi
done
check '[ "$absent" -gt 0 ]' "damaged file: every file restored from a damaged Data.Zip [$out]"
check "grep -q 'Data: $present of 7 files restored' <<<\"\$out\"" "damaged file: the count [$out]"
check "cmp -s '$w/h/Main.Exe' '$WORK/r/Main/Main.Exe'" "damaged file: Main not restored"
check "grep -q 'The restore is incomplete' <<<\"\$out\"" "damaged file: not said incomplete [$out]"
finish
