#!/bin/bash
# SPDX-License-Identifier: MIT
# bridge_batches_test.sh: an area with more files than one host archiver
# command line can take. The bridges fill each run up to the system's
# argument space; here that space is made small (a 256 KB stack gives the
# least the kernel allows), so the files need several runs of the real zip
# and arj, and every one of them must still be in the archive once.
. "$(dirname "$0")/lib.sh" "$1"

SRC=$WORK/a-directory-with-a-rather-long-name-so-that-paths-fill-the-line
mkdir -p "$SRC" "$WORK/out"
(cd "$SRC" && seq -f 'File-with-a-long-name-%05g.Dat' 1 3000 | xargs touch)
want=$(ls "$SRC" | LC_ALL=C sort)

for row in "PkZip.Exe -ex Zip" "Arj.Exe a,-e Arj"; do
  set -- $row
  exe=$1 sw=${2//,/ } ext=$3 archive=$WORK/out/Many.$ext
  out=$( (ulimit -s 256 && "$ARCH/$exe" $sw "$(dos "$archive")" "$(dos "$SRC")\\*.*") 2>&1)
  check_eq "$?" 0 "$exe exit status ($(tail -n 2 <<<"$out" | tr '\n' '|'))"
  case $ext in
    Zip) got=$(unzip -Z1 "$archive" | LC_ALL=C sort) ;;
    # arj lists a long name on a line of its own, its figures on the next
    Arj) got=$(arj l "$archive" | grep -o '^File-with-a-long-name-[0-9]*\.Dat' | LC_ALL=C sort) ;;
  esac
  check_eq "$(wc -l <<<"$got")" 3000 "$exe: every file stored"
  check "[ \"\$got\" = \"\$want\" ]" "$exe: the stored names are the files' names, each once"
done
finish
