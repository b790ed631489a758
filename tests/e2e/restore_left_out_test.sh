#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# restore_left_out_test.sh: members a restore will not write (links, names
# that climb out with "..", absolute names) are never a quiet success. The
# restore counts them on a closing line and exits 11; `--check ARCHIVE`
# calls such an archive a PROBLEM, at both levels (the combined archive's
# members and those of the area archives in it), and an area archive that
# cannot be read inside an archive that tests good too. A backup run whose
# previous archive holds only a link under an area archive's name says that
# no copy was carried over, and why. Real archives made by zip, read by 7z.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z zip zipnote

run_in() {  # dir args... ; RC, OUT (both streams)
  local d=$1; shift
  OUT=$(cd "$d" && "$QMB" "$@" </dev/null 2>&1); RC=$?
}

# A crafted combined archive: a member that climbs out and a link beside a
# Main.Zip holding a file that climbs out, a link, an absolute name and a
# good file, and a clean Data.Zip.
c=$WORK/craft; mkdir -p "$c/in/deep/er" "$c/data"
(cd "$c/in/deep/er" && echo outside >../../x && echo y >../y && echo good >Good.Txt && echo abs >Abs.Txt &&
  ln -s /etc/passwd Passwd && zip -qy "$c/Main.Zip" ../y Passwd Good.Txt Abs.Txt)
printf '@ Abs.Txt\n@=/tmp/Abs.Txt\n@ (comment above this line)\n' | zipnote -w "$c/Main.Zip"
(cd "$c/data" && echo record >Users.Dat && zip -q "$c/Data.Zip" Users.Dat)
(cd "$c/in/deep/er" && ln -s /etc Etc && cp "$c/Main.Zip" "$c/Data.Zip" . &&
  zip -qy "$c/Crafted.Zip" ../../x Etc Main.Zip Data.Zip)
check_eq "$(7z l -slt "$c/Main.Zip" | grep -c '^Path = /tmp/Abs.Txt')" 1 "fixture: an absolute name in Main.Zip"

# 1. The whole restore: what can be written is, the rest is counted at the
# end, exit 11.
run_in "$c" --restore "$c/r1" "$c/Crafted.Zip"
check_eq "$RC" 11 "left out: exit code [$OUT]"
check_eq "$(cd "$c/r1" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" "./Data ./Data/Users.Dat ./Main ./Main/Good.Txt " \
  "left out: what could be written"
check_eq "$(tail -1 <<<"$OUT")" \
  'Restore done, but 5 members were not restored: 2 names that climb out with "..", 2 symbolic links, 1 absolute name (each is named above).' \
  "left out: the closing line [$OUT]"
check "grep -qF 'Skipped \"Passwd\" in Main.Zip of $c/Crafted.Zip: it is a symbolic link.' <<<\"\$OUT\"" \
  "left out: an area archive's member named with the archive it is in [$OUT]"
check "[ ! -e /tmp/Abs.Txt ] || [ \"\$(cat /tmp/Abs.Txt)\" != abs ]" "left out: the absolute name was written"
# What was not asked for is not missed: one clean area, or only the files
# of a mask that no skipped member matches.
run_in "$c" --restore "$c/r2" "$c/Crafted.Zip" --area Data
check_eq "$RC" 0 "--area Data of the crafted archive: exit code [$OUT]"
check "! grep -q 'not restored' <<<\"\$OUT\"" "--area Data: a closing count [$OUT]"
run_in "$c" --restore "$c/r3" "$c/Crafted.Zip" --area Main --files 'Good.*'
check_eq "$RC" 0 "--files Good.* in Main: exit code [$OUT]"
run_in "$c" --restore "$c/r4" "$c/Crafted.Zip" --area Main --files '*.Txt'
check_eq "$RC" 11 "--files *.Txt in Main: exit code [$OUT]"
check "grep -qF 'Restore done, but 1 member was not restored: 1 absolute name (each is named above).' <<<\"\$OUT\"" \
  "--files *.Txt: only the members the mask asks for counted (not ../y, nor Passwd) [$OUT]"

# 2. --check ARCHIVE: tests good is not good enough. Every member a
# restore leaves out makes it a PROBLEM, exit 1; nothing is left in TMPDIR.
mkdir -p "$WORK/tmp"
OUT=$(cd "$c" && TMPDIR=$WORK/tmp "$QMB" --check "$c/Crafted.Zip" </dev/null 2>&1); RC=$?
check_eq "$RC" 1 "--check crafted: exit code [$OUT]"
check "grep -qF 'PROBLEM  Archive            $(dos "$c")\\Crafted.Zip = $c/Crafted.Zip: tests good, 4 members (../../x, Etc, Main.Zip, Data.Zip); but a restore would not give back 5 members: 2 names that climb out with \"..\", 2 symbolic links, 1 absolute name (\"../../x\", \"Etc\", \"Main.Zip: ../y\", \"Main.Zip: Passwd\", \"Main.Zip: /tmp/Abs.Txt\")' <<<\"\$OUT\"" \
  "--check crafted: the row [$OUT]"
check "! grep -q 'All clear' <<<\"\$OUT\"" "--check crafted: all clear [$OUT]"
check_eq "$(ls -A "$WORK/tmp")" "" "--check crafted: left in TMPDIR"
# Clean at the top, a link only inside an area archive: still a problem.
(cd "$c" && zip -q0 Inner.Zip Main.Zip)
run_in "$c" --check "$c/Inner.Zip"
check "[ $RC -eq 1 ] && grep -qF 'would not give back 3 members' <<<\"\$OUT\"" "--check, only inside: a problem [$OUT]"
# An area archive that cannot be read, inside an archive that tests good.
head -c 300 /dev/urandom >"$c/in/Msgs.Zip"
(cd "$c/in" && zip -q0 "$c/Damaged.Zip" Msgs.Zip)
run_in "$c" --check "$c/Damaged.Zip"
check "[ $RC -eq 1 ] && grep -qF 'tests good, 1 member (Msgs.Zip); but a restore cannot read it whole: Msgs.Zip: ' <<<\"\$OUT\"" \
  "--check, a damaged area archive inside: a problem [$OUT]"
# The program's own archive: all clear, as before.
(cd "$c" && zip -q0 Clean.Zip Data.Zip)
run_in "$c" --check "$c/Clean.Zip"
check "[ $RC -eq 0 ] && grep -qF 'All clear: the archive tests good.' <<<\"\$OUT\"" "--check clean: all clear [$OUT]"

# 3. A run whose previous archive holds only a link under Data's archive
# name, while Data fails: the report says no copy was carried over and why.
s=$WORK/site; small_site "$s" >/dev/null
run_in "$s/w"
check_eq "$RC" 0 "the first backup [$OUT]"
mkdir -p "$s/prev" && (cd "$s/prev" && 7z x -y "$s/b/QMBackup.Zip" >/dev/null && mv Data.Zip "$WORK/Data.Zip" &&
  ln -s "$WORK/Data.Zip" Data.Zip && rm "$s/b/QMBackup.Zip" && zip -qy "$s/b/QMBackup.Zip" Main.Zip Data.Zip)
mv "$s/h/Data" "$s/h/Data.away"
run_in "$s/w"
check_eq "$RC" 10 "Data failed, a link in its place before: exit code [$OUT]"
check "grep -qF 'Data Directory: no copy is carried over into the new combined archive: Data.Zip in QMBackup.Zip is a symbolic link, never carried over' <<<\"\$OUT\"" \
  "the run's line names the refused copy [$OUT]"
check "grep -qF 'its previous copy could not be carried over: Data.Zip in QMBackup.Zip is a symbolic link, never carried over' <<<\"\$OUT\"" \
  "the failure report names the refused copy [$OUT]"
check "! grep -qF 'Check the free space' <<<\"\$OUT\"" "a link is no matter of free space [$OUT]"
check_eq "$(7z l -slt "$s/b/QMBackup.Zip" | sed -n 's/^Path = //p' | tail -n +2 | tr '\n' ' ')" "Main.Zip " \
  "the new archive holds Main, and no link"

finish
