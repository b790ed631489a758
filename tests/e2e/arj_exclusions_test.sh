#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# arj_exclusions_test.sh: Arj.Exe hands arj the pattern "*" of a directory
# with one exclusion for each entry left out, where each can be written
# exactly, and the names otherwise; either way the archive holds exactly the
# files taken, as arj itself and 7z list them. Then whole runs with arj:
# the read-back's listing check passes for both forms.
. "$(dirname "$0")/lib.sh" "$1"
require_built arj 7z

# arj as found on PATH: the real one, after noting its command line (one
# argument a line, each run after a line "--run").
REAL_ARJ=$(command -v arj)
ARGS=$WORK/arj.args
mkdir -p "$WORK/bin"
printf '#!/bin/sh\nprintf "%%s\\n" --run "$@" >>"%s"\nexec "%s" "$@"\n' "$ARGS" "$REAL_ARJ" >"$WORK/bin/arj"
chmod +x "$WORK/bin/arj"
export PATH="$WORK/bin:$PATH"

arj_names() { "$REAL_ARJ" v "$1" | sed -nE 's/^[0-9]{3}\) //p' | LC_ALL=C sort; }
szip_names() { 7z l -ba -slt "$1" | sed -n 's/^Path = //p' | LC_ALL=C sort; }
lines() { printf '%s\n' "$@" | LC_ALL=C sort; }

# pack NAME FORM TAKEN... -- LEFT-OUT... [-- BRIDGE-ARGS...]: a directory
# of those plain files, packed by "*.Dat" (and the bridge arguments after
# the second "--"): FORM "x<n>" is "*" with n exclusions, "names" the names.
pack() {
  local name=$1 form=$2; shift 2
  local dir="$WORK/$name dir" taken=() out=() extra=()
  mkdir -p "$dir"
  while [ "$1" != -- ]; do taken+=("$1"); shift; done; shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do out+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; extra=("$@"); }
  local f
  for f in "${taken[@]}" "${out[@]}"; do printf '%s\r\n' "$f" >"$dir/$f"; done
  : >"$ARGS"
  local msg
  msg=$("$ARCH/Arj.Exe" a -e "$(dos "$dir/Area.Arj")" "$(dos "$dir")\\*.Dat" "${extra[@]}" 2>&1)
  check_eq "$?" 0 "$name: exit status [$msg]"
  local want; want=$(lines "${taken[@]}")
  check_eq "$(arj_names "$dir/Area.Arj")" "$want" "$name: arj lists exactly the files taken"
  check_eq "$(szip_names "$dir/Area.Arj")" "$want" "$name: 7z lists exactly the files taken"
  local got
  if [ "$(tail -n 1 "$ARGS")" = "$dir/*" ]; then got=x$(grep -c '^-x' "$ARGS"); else got=names; fi
  check_eq "$got" "$form" "$name: the form arj was given"
}

E=$'\xc3\xa9'  # é
# Every kind of entry left out beside the taken ones, the archive itself
# among them (made in the directory; it exists on the second run, which
# must not pack it into itself either).
D="$WORK/beside dir"
mkdir -p "$D/Sub"
echo deep >"$D/Sub/Deep.Dat"
ln -s nowhere "$D/Gone.Lnk"; ln -s Sub "$D/SubLink"; mkfifo "$D/Pipe.Dat"
for round in 1 2; do
  pack beside x7 A.Dat "Two Words.Dat" "Caf$E.Dat" -dash.Dat F1.Dat F2.Dat F3.Dat F4.Dat -- \
    Sysop.Log "${E}t${E}.Log" 'x!y.Log' -y.Log
done
# Names arj's exclusion cannot give exactly: a wildcard or a path
# separator in it, arj's list file, the case of a file taken.
pack bracket names A.Dat B.Dat C.Dat -- 'q[1].Log'
pack backslash names A.Dat B.Dat ab.Dat -- 'a\b.Log'
pack question names A.Dat B.Dat -- 'Q?.Log'
pack bang names A.Dat B.Dat -- '!list.Log'
pack case names Users.Dat A.Dat -- users.dat -- -x=users.dat
# More left out than taken: the names cost arj less.
pack few names A.Dat B.Dat -- X.Log Y.Log

# Whole runs: the Data area's mask leaves files out; the run reads every
# archive back and checks its listing against its scan, which looks for
# the files handed over only, so the Data archive is listed here too: it
# holds exactly the files taken, nothing beyond them.
for kind in exclusions names; do
  s=$WORK/site-$kind
  small_site "$s" --mask '2=*.Dat'
  for f in "Two Words.Dat" "Caf$E.Dat" More.Dat Notes.Txt; do echo "$f" >"$s/h/Data/$f"; done
  [ $kind = names ] && echo odd >"$s/h/Data/q[1].Txt"
  : >"$ARGS"
  (cd "$s/w" && "$QMB" -A ARJ </dev/null >"$s/out.txt" 2>&1)
  check_eq "$?" 0 "whole run, $kind: exit code ($(tail -n 3 "$s/out.txt"))"
  if [ $kind = exclusions ]; then
    check "grep -qxF -- '-x$s/h/Data/Notes.Txt' '$ARGS'" "whole run: Data's left-out file excluded"
  else
    check "! grep -qF -- '-x$s/h/Data/' '$ARGS'" "whole run: Data's names kept"
  fi
  mkdir -p "$s/x" && (cd "$s/x" && 7z x -y -- "$s/b/QMBackup.Arj" >/dev/null 2>&1)
  check_eq "$(arj_names "$s/x/Data.Arj")" "$(lines Users.Dat "Two Words.Dat" "Caf$E.Dat" More.Dat)" \
    "whole run, $kind: Data archive holds exactly the files taken"
done

finish
