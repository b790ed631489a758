#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# restore_partial_test.sh: `--restore DIR [ARCHIVE]` limited with --area
# and --files, the modes restored files get, and the edges of a restore:
# no QmBackup.Cfg at hand, a DIR the DOS view cannot name whole, crafted
# archives (a file and a link of one name, a name stored twice) and a file
# cut off by a full disk (a file-size limit stands in for it). The
# README's restore commands, run as written there.
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z zip zipnote unzip

run_in() {  # dir args... ; RC, OUT (both streams)
  local d=$1; shift
  OUT=$(cd "$d" && "$QMB" "$@" </dev/null 2>&1); RC=$?
}
tree_of() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }

# A site with Main, Data and an extra area; files of several modes.
s=$WORK/site; small_site "$s" --extra1 "$(dos "$s/extra")\\" >/dev/null
mkdir -p "$s/extra"
printf 'second record\r\n' >"$s/h/Data/Users2.Dat"
printf 'index\r\n' >"$s/h/Data/Index.Idx"
echo extra >"$s/extra/Extra.Cfg"
chmod 0755 "$s/h/Main.Exe"; chmod 0640 "$s/h/Data/Users.Dat"; chmod 0644 "$s/h/Data/Users2.Dat"
chmod 4755 "$s/h/Data/Index.Idx"   # a set-user-id bit, which a restore never sets
run_in "$s/w"
check_eq "$RC" 0 "the backup [$OUT]"

# 1. One area; two areas; a mask within them; masks may be repeated.
run_in "$s/w" --restore "$WORK/r1" --area Data
check_eq "$RC" 0 "--area Data: exit code [$OUT]"
check_eq "$(tree_of "$WORK/r1")" "./Data ./Data/Index.Idx ./Data/Users.Dat ./Data/Users2.Dat " "--area Data: only Data"
run_in "$s/w" --restore "$WORK/r2" --area extra1 --area MAIN
check_eq "$RC" 0 "--area extra1 --area MAIN: exit code [$OUT]"
check_eq "$(cd "$WORK/r2" && ls | tr '\n' ' ')" "Extra1 Main " "two areas, named in any case"
run_in "$s/w" --restore "$WORK/r3" --files '*.DAT'
check_eq "$RC" 0 "--files *.DAT: exit code [$OUT]"
check_eq "$(tree_of "$WORK/r3")" "./Data ./Data/Users.Dat ./Data/Users2.Dat " "--files *.DAT: the matching files of every area"
check "grep -q 'Main: no file matches \*.DAT' <<<\"\$OUT\"" "--files: an area without a match is named [$OUT]"
run_in "$s/w" --restore "$WORK/r4" --area Data --files 'users2.*' --files '*.idx'
check_eq "$(tree_of "$WORK/r4")" "./Data ./Data/Index.Idx ./Data/Users2.Dat " "--files twice, DOS wildcards, any case"
check "cmp -s '$WORK/r4/Data/Users2.Dat' '$s/h/Data/Users2.Dat'" "a partial restore's file byte for byte"

# Refused before anything is made: an unknown area, an area the archive
# does not hold, a mask with a path, no file matching, --area alone.
refused() {  # want-text args...
  local want=$1; shift
  rm -rf "$WORK/rx"
  run_in "$s/w" --restore "$WORK/rx" "$@"
  check_eq "$RC" 1 "$*: exit code [$OUT]"
  check 'grep -qF -- "$want" <<<"$OUT"' "$*: says [$want] [$OUT]"
  check "[ ! -e '$WORK/rx' ]" "$*: DIR was made"
}
refused 'there is no area "Dat".' --area Dat
refused 'holds no Msgs area; it holds Main, Data, Extra1.' --area Msgs
refused 'a mask names files, not a path' --files 'sub\*.DAT'
refused 'no file of Main, Data, Extra1 matches the masks given with --files' --files '*.XYZ'
run_in "$s/w" --area Data
check_eq "$RC" 1 "--area without --restore: exit code"
check "grep -qF -- '--area limits a restore' <<<\"\$OUT\"" "--area without --restore: said so [$OUT]"
run_in "$s/w" --restore "$WORK/rx" Data
check "grep -qF -- 'name it with --area Data' <<<\"\$OUT\"" "an area given as ARCHIVE: the hint [$OUT]"

# 2. Modes: those the archive holds, never a set-id bit; DIR and its
# folders 0700.
check_eq "$(stat -c %a "$WORK/r1" "$WORK/r1/Data" | tr '\n' ' ')" "700 700 " "DIR and folder modes"
check_eq "$(cd "$WORK/r1/Data" && stat -c '%n %a' Index.Idx Users.Dat Users2.Dat | tr '\n' ' ')" \
  "Index.Idx 755 Users.Dat 640 Users2.Dat 644 " "the files' own modes, without set-id"
check_eq "$(stat -c %a "$WORK/r2/Main/Main.Exe")" 755 "an executable stays executable"

# 3. No QmBackup.Cfg and no ARCHIVE: said as a run says it.
mkdir -p "$WORK/nocfg"
run_in "$WORK/nocfg" --restore "$WORK/r5"
check_eq "$RC" 1 "no QmBackup.Cfg: exit code"
check "grep -qF 'Configuration file not found!' <<<\"\$OUT\"" "no QmBackup.Cfg: the run's notice [$OUT]"
check "grep -qF \"$WORK/nocfg/QmBackup.Cfg: missing\" <<<\"\$OUT\"" "no QmBackup.Cfg: its Linux path [$OUT]"
check "[ ! -e '$WORK/r5' ]" "no QmBackup.Cfg: DIR was made"

# 4. A DIR the DOS view cannot name whole: too long, or a name DOS would
# change (a trailing dot). Refused, nothing made.
long=$WORK/$(printf 'd%.0s' $(seq 1 120))/$(printf 'e%.0s' $(seq 1 120))
mkdir -p "$(dirname "$long")"
run_in "$s/w" --restore "$long"
check_eq "$RC" 1 "a DIR too long: exit code [$OUT]"
check "grep -qF 'is too long for the DOS view' <<<\"\$OUT\"" "a DIR too long: said so [$OUT]"
check_eq "$(ls -A "$(dirname "$long")")" "" "a DIR too long: something was made"
run_in "$s/w" --restore "$WORK/dotted."
check_eq "$RC" 1 "a DIR ending in a dot: exit code [$OUT]"
check "[ ! -e '$WORK/dotted.' ] && [ ! -e '$WORK/dotted' ]" "a DIR ending in a dot: something was made"

# A DIR that begins with "-" is an option typed where DIR belongs:
# refused, nothing made; written ./-x it is a directory like any other.
run_in "$s/w" --restore -x
check_eq "$RC" 1 "--restore -x: exit code [$OUT]"
check "grep -qF -- '--restore needs the directory to restore into, not \"-x\" (a directory whose name begins with \"-\" is written ./-x)' <<<\"\$OUT\"" \
  "--restore -x: said so [$OUT]"
check "[ ! -e '$s/w/-x' ]" "--restore -x: a directory -x was made"
run_in "$s/w" --restore ./-x --area Main
check "[ $RC -eq 0 ] && [ -f '$s/w/-x/Main/Main.Exe' ]" "--restore ./-x: restored there [$OUT]"
# A DIR whose parent is missing: the Linux path that is missing, how to
# make it; a restore makes DIR alone. Done as it says, the restore works.
run_in "$s/w" --restore "$WORK/nope/deeper/r6"
check_eq "$RC" 1 "a DIR whose parent is missing: exit code [$OUT]"
check_eq "$OUT" "Nothing was restored: the directory $WORK/nope/deeper/r6 cannot be made: the directory $WORK/nope does not exist.
A restore makes only DIR itself: make the directories above it first (mkdir -p $WORK/nope/deeper), or restore into a directory whose parent exists." \
  "a DIR whose parent is missing: the message"
check "[ ! -e '$WORK/nope' ]" "a DIR whose parent is missing: something was made"
mkdir -p "$WORK/nope/deeper"
run_in "$s/w" --restore "$WORK/nope/deeper/r6"
check_eq "$RC" 0 "after mkdir -p: exit code [$OUT]"
# An empty DIR longer than a DOS name (79 characters) is used; not empty,
# it is refused as such.
deep=$WORK/$(printf 'l%.0s' $(seq 1 90))/empty; mkdir -p "$deep"
run_in "$s/w" --restore "$deep" --area Main
check "[ $RC -eq 0 ] && [ -f '$deep/Main/Main.Exe' ]" "an empty DIR of ${#deep} characters: restored there [$OUT]"
run_in "$s/w" --restore "$deep" --area Main
check "[ $RC -eq 1 ] && grep -qF '$deep is not empty.' <<<\"\$OUT\"" "a long DIR not empty: said so [$OUT]"
echo file >"$WORK/plain"
run_in "$s/w" --restore "$WORK/plain/r7"
check "[ $RC -eq 1 ] && grep -qF '$WORK/plain is a file, not a directory.' <<<\"\$OUT\"" "a file above DIR: said so [$OUT]"

# 5. Crafted area archives: a file and a link of one name (the link stored
# last, as 7z then makes it over the file), a name stored twice.
c=$WORK/craft; mkdir -p "$c/in"
(cd "$c/in" && echo good >Good.Txt && ln -s /etc/passwd Link.Txt && echo first >One.Txt && echo second-copy >Two.Txt &&
  zip -qy "$c/Main.Zip" Good.Txt Link.Txt One.Txt Two.Txt)
printf '@ Link.Txt\n@=Good.Txt\n@ (comment above this line)\n@ Two.Txt\n@=One.Txt\n@ (comment above this line)\n' |
  zipnote -w "$c/Main.Zip"
check_eq "$(7z l -slt "$c/Main.Zip" | grep -c '^Path = Good.Txt')" 2 "fixture: two members named Good.Txt"
(cd "$c" && zip -q0 Crafted.Zip Main.Zip)
run_in "$c" --restore "$c/r" "$c/Crafted.Zip"
check "[ ! -L '$c/r/Main/Good.Txt' ]" "file and link: a link was created"
check "grep -qF 'Skipped \"Good.Txt\"' <<<\"\$OUT\"" "file and link: the link member named [$OUT]"
check_eq "$(find "$c/r" -type l | wc -l)" 0 "file and link: no link anywhere in DIR"
check "grep -qF '\"One.Txt\" is stored 2 times' <<<\"\$OUT\"" "duplicate: reported [$OUT]"
files_on_disk=$(find "$c/r/Main" -type f | wc -l)
check "grep -qF \"$files_on_disk of\" <<<\"\$OUT\" || grep -qF \"Restored Main: $files_on_disk files\" <<<\"\$OUT\"" \
  "the count is what is on disk ($files_on_disk) [$OUT]"
if [ -f "$c/r/Main/Good.Txt" ]; then
  check_eq "$(cat "$c/r/Main/Good.Txt")" good "file and link: the file's own content"
else
  check "grep -qF '\"Good.Txt\" was not restored' <<<\"\$OUT\" && [ $RC -eq 10 ]" "file and link: the missing file named, exit 10 [$OUT]"
fi

# 6. A file cut off by a full disk: removed and named, exit 10.
b=$WORK/big; mkdir -p "$b/in"
(cd "$b/in" && head -c 2000000 /dev/zero >Big.Dat && echo small >Small.Dat && zip -q "$b/Data.Zip" Big.Dat Small.Dat)
(cd "$b" && zip -q0 Big.Zip Data.Zip)
OUT=$(cd "$b" && ulimit -f 512 && "$QMB" --restore "$b/r" "$b/Big.Zip" </dev/null 2>&1); RC=$?
check_eq "$RC" 10 "cut off: exit code [$OUT]"
check "[ ! -e '$b/r/Data/Big.Dat' ]" "cut off: the cut file left in DIR"
check "grep -qF '\"Big.Dat\" in $b/r/Data was not written whole' <<<\"\$OUT\"" "cut off: named [$OUT]"
check "grep -qF 'its file-size limit' <<<\"\$OUT\"" "cut off: the reader's cause in a few words [$OUT]"
check "[ -f '$b/r/Data/Small.Dat' ] || grep -qF '\"Small.Dat\" was not restored' <<<\"\$OUT\"" \
  "cut off: the other file kept, or named as not restored"

# 7. The README's "Restoring" blocks, as written, with /tmp and /srv/backups
# moved into this test's directory and ~ its own home.
R=$WORK/readme; mkdir -p "$R/home/qmbackup" "$R/srv/backups"
small_site "$R/site" --backup-path "$(dos "$R/srv/backups")\\" >/dev/null
cp "$R/site/w/QmBackup.Cfg" "$R/home/qmbackup/"
(cd "$R/home/qmbackup" && "$QMB" && "$QMB" -B Nightly) </dev/null >/dev/null 2>&1
# A dated archive of 9 December, as a run with Dated Backups on makes it
# (-B refuses a dated archive's name).
small_site "$R/dated" --backup-path "$(dos "$R/srv/backups")\\" --dated 1 >/dev/null
(cd "$R/dated/w" && at_fake_time -f "2026-12-09 02:00:00" "$QMB") </dev/null >/dev/null 2>&1
check "[ -f '$R/srv/backups/QMB-1209.Zip' ] && [ -f '$R/srv/backups/Nightly.Zip' ]" "README: the backups its commands name"
README=$(cd "$(dirname "$0")/../.." && pwd)/README.md
block() {  # n: the n-th shell block of the Restoring section
  awk '/^## Restoring/{on=1; next} /^## /{on=0} on' "$README" |
    awk -v n="$1" '/^```sh/{k++; inb=(k==n); next} /^```/{inb=0} inb'
}
for n in 1 2; do
  script=$(block $n | sed "s|/tmp/|$R/t$n/|g; s|/srv/backups/|$R/srv/backups/|g")
  check '[ -n "$script" ]' "README: restore block $n"
  mkdir -p "$R/t$n"
  out=$(cd "$R" && HOME=$R/home PATH="$(dirname "$QMB"):$PATH" bash -e -c "$script" 2>&1 </dev/null); rc=$?
  check_eq "$rc" 0 "README: restore block $n ran [$out]"
done
check "[ -f '$R/t1/restore/Data/Users.Dat' ] && [ -f '$R/t1/r2/Main/Main.Exe' ] && [ -f '$R/t1/r3/Data/Users.Dat' ]" \
  "README: the restores made their folders"
check_eq "$(tree_of "$R/t1/r4")" "./Data ./Data/Users.Dat " "README: the restore of the user files"
check "cmp -s '$R/t2/restore/Data/Users.Dat' '$R/site/h/Data/Users.Dat'" "README: the restore by hand"
# The block's listings, each line as the README writes it.
listing=$(cd "$R/home/qmbackup" && PATH="$(dirname "$QMB"):$PATH" && qmbackup --list 2>&1)
check "grep -Eq '^QMB-1209.Zip +[0-9-]+ [0-9:]+ +[0-9]+ +Main Data$' <<<\"\$listing\"" "README: qmbackup --list [$listing]"
listing=$(cd "$R/home/qmbackup" && PATH="$(dirname "$QMB"):$PATH" && qmbackup --list QMBackup.Zip 2>&1)
check "grep -Eq '^Data +Users.Dat +13 ' <<<\"\$listing\"" "README: qmbackup --list QMBackup.Zip [$listing]"

finish
