#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# durable_bench.sh: what the flushes of a run cost (the new combined
# archive flushed before its rename, the backup directory after it, the
# Sysop.Log entry after it is written). Run by hand, not by the tests:
#   bench/durable_bench.sh [BUILD_DIR]
# Environment: ROUNDS (alternating rounds, default 15), FILES (2 KB text
# files in Main, default 1000), BIG_MB (random bytes in Data, default 20),
# DIR (where the installation is made, default a new directory under
# $TMPDIR or /tmp: put it on the disk you mean to measure, not on tmpfs).
#
# Each round runs the same backup twice, in turn first or second: as it is,
# and under eatmydata (Debian package eatmydata), which turns every fsync
# into nothing. Prints the median of each and the median of the rounds' own
# differences and ratios; then the time the run spends in its fsync calls
# (strace -T, five traced runs, median), which a shared or noisy machine
# blurs less; then hyperfine (Debian package hyperfine), when installed,
# for a second opinion.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
ROUNDS=${ROUNDS:-15}
FILES=${FILES:-1000}
BIG_MB=${BIG_MB:-20}
command -v eatmydata >/dev/null || { echo "eatmydata is needed: apt install eatmydata" >&2; exit 1; }
root=${DIR:-$(mktemp -d "${TMPDIR:-/tmp}/qmb-durable.XXXXXX")}
trap 'rm -rf "$root"' EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }

mkdir -p "$root/bbs/Data" "$root/bbs/Logs" "$root/start" "$root/bk"
for ((i = 0; i < FILES; i++)); do head -c 2048 /dev/urandom | base64 >"$root/bbs/F$i.Txt"; done
head -c $((BIG_MB * 1048576)) /dev/urandom >"$root/bbs/Data/Big.Dat"
printf 'Earlier entry\r\n' >"$root/bbs/Logs/Sysop.Log"
"$BUILD/tools/mkhostcfg" --out "$root/bbs/Config.Qm" --data-path "$(dos "$root/bbs/Data")\\" \
  --logs-path "$(dos "$root/bbs/Logs")\\" >/dev/null
"$BUILD/tools/mkqmcfg" --out "$root/start/QmBackup.Cfg" --host-path "$(dos "$root/bbs")\\" \
  --backup-path "$(dos "$root/bk")\\" --archiver-path "$(dos "$BUILD/archivers")\\" --archiver ZIP \
  --fades 0 --dated 0 --days 0 --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 \
  --area 7=0 --area 8=0 --extra1 '' --extra2 '' >/dev/null
run() { (cd "$root/start" && "$@" "$BUILD/qmbackup" </dev/null >/dev/null 2>&1); }
ms() { local s; s=$(date +%s%N); "$@"; echo $(( ($(date +%s%N) - s) / 1000000 )); }

run env; run env  # the previous combined archive exists, the caches are warm
with=() without=() diffs=() ratios=()
for ((r = 0; r < ROUNDS; r++)); do
  if ((r % 2)); then b=$(ms run eatmydata); a=$(ms run env); else a=$(ms run env); b=$(ms run eatmydata); fi
  with+=("$a"); without+=("$b"); diffs+=($((a - b))); ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
size=$(stat -c %s "$root/bk/QMBackup.Zip")
echo "durable: $ROUNDS rounds, $FILES files + $BIG_MB MB, combined archive $size bytes, on $(df -T "$root" | awk 'NR == 2 { print $2 }')"
echo "durable: with the flushes $(median "${with[@]}") ms, without $(median "${without[@]}") ms (medians)"
echo "durable: cost $(median "${diffs[@]}") ms a run, ratio $(median "${ratios[@]}") (medians of the rounds' own)"
if command -v strace >/dev/null; then
  spent=()
  for ((r = 0; r < 5; r++)); do
    run strace -T -e trace=fsync -o "$root/trace.txt"
    spent+=("$(awk -F'<' '/^fsync/ { t += substr($NF, 1, length($NF) - 1) } END { printf "%.1f", t * 1000 }' "$root/trace.txt")")
  done
  echo "durable: in fsync $(median "${spent[@]}") ms a run (strace -T, median of 5; calls: $(grep -c '^fsync' "$root/trace.txt"))"
fi
if command -v hyperfine >/dev/null; then
  (cd "$root/start" && hyperfine -N -w 2 -r "$ROUNDS" "$BUILD/qmbackup" "eatmydata $BUILD/qmbackup" 2>&1 | grep -v '^ *$')
fi
