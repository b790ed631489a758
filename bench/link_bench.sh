#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# link_bench.sh: what the way a build is linked costs a bridge call and a
# start of qmbackup. Run by hand:
#   bench/link_bench.sh [ROUNDS] BUILD_DIR...
# Each BUILD_DIR holds archivers/PkZip.Exe and qmbackup (configure one with
# -DQMB_STATIC_LINK=OFF beside the default build to compare the two). A
# round runs, for every build in turn (the order turned round each round,
# so a drift of the machine's speed does not favour one), 100 single-file
# calls of `PkZip.Exe -ex X.ZIP A.TXT` and 100 of `qmbackup --version`.
# Prints per build the medians over the rounds in ms per call, and against
# the first build the median of the rounds' own differences.
set -euo pipefail
ROUNDS=15
if [[ ${1:-} =~ ^[0-9]+$ ]]; then ROUNDS=$1; shift; fi
[ $# -ge 1 ] || { echo "usage: bench/link_bench.sh [ROUNDS] BUILD_DIR..." >&2; exit 2; }
builds=()
for b in "$@"; do
  b=$(cd "$b" && pwd)
  for t in "$b/archivers/PkZip.Exe" "$b/qmbackup"; do
    [ -x "$t" ] || { echo "missing $t: build first" >&2; exit 1; }
  done
  builds+=("$b")
done
command -v zip >/dev/null || { echo "missing zip" >&2; exit 1; }
W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-link.XXXXXX")
trap 'rm -rf "$W"' EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
now() { date +%s%N; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
echo hello >"$W/a.txt"
archive=$(dos "$W/x.zip") file=$(dos "$W/a.txt")
calls() {  # build what; prints ms per call over 100 calls
  local t0 t1 i
  t0=$(now)
  for ((i = 0; i < 100; i++)); do
    if [ "$2" = bridge ]; then rm -f "$W/x.zip"; "$1/archivers/PkZip.Exe" -ex "$archive" "$file" >/dev/null
    else "$1/qmbackup" --version >/dev/null; fi
  done
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", (b - a) / 1e8}'
}
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); rounds: $ROUNDS"
for ((n = 0; n < ROUNDS; n++)); do
  order=("${!builds[@]}")
  [ $((n % 2)) -eq 1 ] && order=($(printf '%s\n' "${order[@]}" | tac))
  for i in "${order[@]}"; do
    calls "${builds[$i]}" bridge >>"$W/bridge.$i"
    calls "${builds[$i]}" start >>"$W/start.$i"
  done
done
for what in bridge start; do
  for i in "${!builds[@]}"; do
    m=$(median <"$W/$what.$i")
    d=
    if [ "$i" -gt 0 ]; then
      d=$(paste "$W/$what.$i" "$W/$what.0" | awk '{printf "%.4f\n", $1 - $2}' | median)
      d=$(printf ', %+.3f ms a call against %s' "$d" "${builds[0]}")
    fi
    label=$([ $what = bridge ] && echo "PkZip.Exe call" || echo "qmbackup --version")
    printf '%s: %s %.3f ms%s\n' "$label" "${builds[$i]}" "$m" "$d"
  done
done
