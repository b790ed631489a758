#!/bin/bash
# SPDX-License-Identifier: MIT
# bridges_test.sh: the archiver bridges PkZip.Exe, Arj.Exe and Lha.Exe with
# the real zip, arj and lha, checked with unzip, arj and lhasa: exact names,
# no directories, blanks in paths, names beginning with "-", DOS wildcards,
# the drive map, and the failures that must not look like success.
. "$(dirname "$0")/lib.sh"

# Names stored in an archive, one a line, sorted.
names() {  # kind archive
  case $1 in
    zip) unzip -Z1 "$2" ;;
    arj) arj l "$2" | awk '/^------------ /{n++; next} n==1{print $1}' ;;
    lha) lhasa l "$2" | awk '/^---------- /{n++; next} n==1{print $NF}' ;;
  esac | LC_ALL=C sort
}
fold() { tr 'A-Z' 'a-z'; }

SRC="$WORK/src dir"
OUT="$WORK/out dir"
mkdir -p "$SRC/sub" "$OUT"
for f in -dash.txt Main.DAT readme Extra1.Zip Extra12.Zip; do echo "$f" > "$SRC/$f"; done
echo inner > "$SRC/sub/inner.txt"
ALL=$(printf '%s\n' -dash.txt Extra1.Zip Extra12.Zip Main.DAT readme | LC_ALL=C sort)

# Each bridge: the whole directory by *.*, archive name with its closing
# blank as the program writes it, both paths holding a blank.
for row in "zip PkZip.Exe -ex Zip" "arj Arj.Exe a,-e Arj" "lha Lha.Exe a Lzh"; do
  set -- $row
  kind=$1 exe=$2 sw=${3//,/ } ext=$4
  archive="$OUT/Main.$ext"
  out=$(cd "$WORK" && "$ARCH/$exe" $sw "$(dos "$archive") " "$(dos "$SRC")\\*.*" 2>&1)
  check_eq "$?" 0 "$exe exit status"
  check "[ -f '$archive' ]" "$exe made $archive"
  got=$(names "$kind" "$archive")
  if [ "$kind" = lha ]; then  # lhasa shows all-capital DOS names in lower case
    check_eq "$(fold <<<"$got")" "$(fold <<<"$ALL")" "$exe names"
  else
    check_eq "$got" "$ALL" "$exe names"
  fi
  check "! grep -q / <<<'$got'" "$exe stored no directories"
  check "[ ! -e '$OUT/Main.bak' ]" "$exe left no backup copy"
  check "grep -q Main <<<'$out'" "$exe passed the archiver's progress through"
  if [ "$kind" = arj ]; then  # its lines, one a file, without the progress indicator
    check_eq "$(grep -c '^Adding ' <<<"$out")" 5 "$exe: an Adding line a file"
    check "! grep -q $'\b' <<<\"\$out\"" "$exe: no backspaces of a progress indicator"
  fi

  # Adding to the existing archive (lha keeps a .bak of it, which must go).
  (cd "$SRC" && "$ARCH/$exe" $sw "$archive" "Main.DAT" >/dev/null 2>&1)
  check_eq "$?" 0 "$exe update exit status"
  check "[ ! -e '$OUT/Main.bak' ]" "$exe update left no backup copy"
done

# DOS wildcards, relative to the current directory: "Extra?.Zip" takes
# Extra.Zip, Extra1.Zip and extra3.zip, not Extra12.Zip; "*.dat" any case.
WILD="$WORK/wild"
mkdir -p "$WILD"
for f in Extra.Zip Extra1.Zip extra3.zip Extra12.Zip Data.DAT notes.txt; do echo "$f" > "$WILD/$f"; done
(cd "$WILD" && "$ARCH/PkZip.Exe" -ex "$OUT/Wild.Zip " "Extra?.Zip " "*.dat" >/dev/null 2>&1)
check_eq "$?" 0 "wildcards exit status"
check_eq "$(names zip "$OUT/Wild.Zip" | tr '\n' ' ')" "Data.DAT Extra.Zip Extra1.Zip extra3.zip " "wildcard names"

# The archive inside the directory it packs is not packed into itself; a
# relative archive name beginning with "-" is a file, not a switch.
(cd "$WILD" && "$ARCH/PkZip.Exe" -ex "-self.Zip" "*.*" >/dev/null 2>&1)
check_eq "$?" 0 "self exit status"
check "[ -f '$WILD/-self.Zip' ]" "archive named -self.Zip made"
check "! names zip '$WILD/-self.Zip' | grep -qi self" "archive not packed into itself"
(cd "$WILD" && "$ARCH/Arj.Exe" a -e "-self.Arj" "*.txt" >/dev/null 2>&1)
check_eq "$(names arj "$WILD/-self.Arj")" "notes.txt" "arj with a dash archive name"

# arj is given a whole directory as its own pattern "*" (it reads the
# directory once per name it is given): the same files as by name, a dot
# file and a link to a file among them, subdirectories and FIFOs passed
# over; a directory with anything else in it keeps the names.
ADIR="$WORK/arj dir"
mkdir -p "$ADIR/sub"
for f in A.Dat b.txt .hidden; do echo "$f" > "$ADIR/$f"; done
ln -s A.Dat "$ADIR/Link.Dat"
mkfifo "$ADIR/pipe"
"$ARCH/Arj.Exe" a -e "$(dos "$OUT/Whole.Arj")" "$(dos "$ADIR")\\*.*" >/dev/null 2>&1
check_eq "$?" 0 "arj whole directory: exit status"
check_eq "$(names arj "$OUT/Whole.Arj" | tr '\n' ' ')" ".hidden A.Dat Link.Dat b.txt " "arj whole directory: names"
ln -s gone "$ADIR/dangling"
"$ARCH/Arj.Exe" a -e "$(dos "$OUT/Named.Arj")" "$(dos "$ADIR")\\*.*" >/dev/null 2>&1
check_eq "$?" 0 "arj with a dangling link beside: exit status"
check_eq "$(names arj "$OUT/Named.Arj" | tr '\n' ' ')" ".hidden A.Dat Link.Dat b.txt " "arj with a dangling link beside: names"
"$ARCH/Arj.Exe" a -e "$(dos "$OUT/Part.Arj")" "$(dos "$ADIR")\\*.dat" >/dev/null 2>&1
check_eq "$(names arj "$OUT/Part.Arj" | tr '\n' ' ')" "A.Dat Link.Dat " "arj with part of a directory: names"

# A drive-mapped installation, names in another case than on the host.
mkdir -p "$WORK/drive/Quillmar/Data"
echo u > "$WORK/drive/Quillmar/Data/Users.Bbs"
out=$(QMB_DRIVE_D="$WORK/drive" "$ARCH/Lha.Exe" a 'D:\QUILLMAR\data.lzh ' 'D:\QUILLMAR\DATA\*.*' 2>&1)
check_eq "$?" 0 "drive-mapped lha exit status: $out"
check_eq "$(names lha "$WORK/drive/Quillmar/data.lzh")" "Users.Bbs" "drive-mapped names"

# Failures: nothing matched, a missing directory, a missing host archiver,
# rar when it is not installed, an unknown switch.
expect_fail() {  # what want-in-message command...
  local what=$1 want=$2; shift 2
  local out rc
  out=$("$@" 2>&1); rc=$?
  check "[ $rc -ne 0 ]" "$what: exit status $rc should be non-zero"
  check "grep -qF -- '$want' <<<\"\$out\"" "$what: message [$out] lacks [$want]"
}
expect_fail "no match" "no file matches" "$ARCH/PkZip.Exe" -ex "$OUT/None.Zip" "$(dos "$SRC")\\*.xyz"
check "[ ! -e '$OUT/None.Zip' ]" "no archive made when nothing matched"
expect_fail "missing directory" "path not found" "$ARCH/Arj.Exe" a -e "$OUT/None.Arj" "$(dos "$WORK")\\gone\\*.*"
# One pattern of two matching nothing is a warning: the rest is packed
# and the run counts as done (a failed area must not keep the others out of
# the combined archive).
out=$("$ARCH/PkZip.Exe" -ex "$OUT/Half.Zip" "$(dos "$SRC")\\readme" "$(dos "$SRC")\\nothing.here" 2>&1)
check_eq "$?" 0 "one pattern of two matched nothing: exit status"
check "grep -qF 'warning: no file matches' <<<\"\$out\"" "warning for the unmatched pattern: [$out]"
check_eq "$(names zip "$OUT/Half.Zip")" "readme" "the matching half still packed"
# A PATH that lacks the host archivers (cron's, a unit's): /usr/bin and
# /bin are still searched.
for b in PkZip.Exe:-ex:Zip Arj.Exe:a:Arj Lha.Exe:a:Lzh; do
  IFS=: read -r exe sw ext <<<"$b"
  env -i PATH=/nonexistent "$ARCH/$exe" "$sw" "$OUT/Cron.$ext" "$(dos "$SRC")\\readme" >/dev/null 2>&1
  check_eq "$?" 0 "$exe with PATH=/nonexistent: exit status"
  check "[ -s '$OUT/Cron.$ext' ]" "$exe with PATH=/nonexistent: the archive made"
done
# An archiver that is nowhere: hidden for one command in a mount namespace
# of its own (where the system allows one).
without() {  # program command...
  local p; p=$(command -v "$1") || return 1; shift
  unshare -rm sh -c 'mount --bind /dev/null "$0" && exec "$@"' "$p" "$@"
}
if unshare -rm true 2>/dev/null; then
  expect_fail "zip missing" "Debian package zip" without zip "$ARCH/PkZip.Exe" -ex "$OUT/Z.Zip" "$(dos "$SRC")\\readme"
  expect_fail "lha missing" "Debian package jlha-utils" without lha "$ARCH/Lha.Exe" a "$OUT/Z.Lzh" "$(dos "$SRC")\\readme"
else
  echo "note: no mount namespace here; the missing-archiver messages are not tried"
fi
if ! command -v rar >/dev/null; then
  expect_fail "rar missing" "\"rar\" is not installed" "$ARCH/Rar.Exe" a -m5 "$OUT/Z.Rar" "$(dos "$SRC")\\readme"
fi
expect_fail "unknown switch" "unknown switch" "$ARCH/PkZip.Exe" -rp "$OUT/Z.Zip" "$(dos "$SRC")\\readme"
check "[ ! -e '$OUT/Z.Zip' ] && [ ! -e '$OUT/Z.Lzh' ]" "no archive from a failed start"

finish
