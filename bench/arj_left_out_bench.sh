#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# arj_left_out_bench.sh: Arj.Exe on one area's directory whose mask leaves
# a file out (N files F*.Dat of 2 KB base64 text beside Sysop.Log, packed by
# "*.Dat"), this build's bridge against another build's, in alternating
# rounds. Run by hand:
#   BEFORE=OTHER_BUILD_DIR bench/arj_left_out_bench.sh [BUILD_DIR]
# Environment: SIZES (files in the directory, default 1000 10000), ROUNDS
# (default 5). Prints per size the medians and the median of the rounds'
# ratios (now/before).
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
BEFORE=$(cd "${BEFORE:?BEFORE=OTHER_BUILD_DIR: the build to set this one against}" && pwd)
SIZES=${SIZES:-1000 10000}
ROUNDS=${ROUNDS:-5}
W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-arjbench.XXXXXX")
trap 'rm -rf "$W"' EXIT

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
pair_ratio() { paste "$1" "$2" | awk '$2 > 0 {printf "%.4f\n", $1 / $2}' | median | xargs printf '%.3f'; }
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
pack() {  # build dir
  rm -f "$W/Logs.Arj"
  local t0 t1
  t0=$(now)
  "$1/archivers/Arj.Exe" a -e "$(dos "$W/Logs.Arj")" "$(dos "$2")\\*.Dat" >/dev/null 2>&1
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", b - a}'
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "load: $(uptime | sed 's/.*load average/load average/')"
for size in $SIZES; do
  d=$W/logs-$size
  mkdir -p "$d"
  head -c $((size * 2048 * 3 / 4)) /dev/urandom | base64 -w 76 >"$W/seed"
  (cd "$d" && split -d -a 6 -b 2048 --additional-suffix=.Dat "$W/seed" F)
  rm "$W/seed"
  printf 'log line\r\n' >"$d/Sysop.Log"
  files=$(find "$d" -name 'F*.Dat' | wc -l)
  : >"$W/before"; : >"$W/now"
  for ((n = 1; n <= ROUNDS; n++)); do
    pack "$BEFORE" "$d" >>"$W/before"
    pack "$BUILD" "$d" >>"$W/now"
  done
  printf '%d files beside Sysop.Log: before %.3f s, now %.3f s; now/before x%s\n' "$files" \
    "$(median <"$W/before")" "$(median <"$W/now")" "$(pair_ratio "$W/now" "$W/before")"
  rm -rf "$d"
done
