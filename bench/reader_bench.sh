#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# reader_bench.sh: what reading one archive back costs, run by hand (not
# part of the tests):
#   bench/reader_bench.sh
# Environment: SIZES (members per archive, default "100 1000": an area
# archive of a 1,000- and of a 10,000-file backup), ARCHIVERS (default
# "ZIP ARJ LHA"), ROUNDS (alternating rounds, default 21).
#
# Per archiver and size, the medians (ms) of: the test (7z t), the
# technical listing (7z l -slt), the two one after the other, the two
# started together (as a run reads an archive back), the plain listing
# (7z l) and the test naming its members (7z t -bb1). The second start's
# cost is "after" less the test alone, and "together" less the test alone.
# The archives hold files of 2 KB base64 text, as the other benches' areas.
set -euo pipefail
SIZES=${SIZES:-100 1000} ARCHIVERS=${ARCHIVERS:-ZIP ARJ LHA} ROUNDS=${ROUNDS:-21}
for t in zip arj lha 7z python3; do command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 1; }; done
# The program the 7z wrapper script starts, as a run starts it.
Z=$(command -v 7z)
real=$(sed -n '2s/^exec \(\/[^ "]*\) "\$@"$/\1/p' "$Z" 2>/dev/null || true)
[ -n "$real" ] && [ -x "$real" ] && Z=$real
W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-reader.XXXXXX")
trap 'rm -rf "$W"' EXIT
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(uname -r)"
echo "reader: $Z ($("$Z" | grep -m1 -o '7-Zip[^:]*' || true)); rounds: $ROUNDS; load: $(cut -d' ' -f1-3 /proc/loadavg)"

now() { date +%s%N; }
for size in $SIZES; do
  d=$W/files-$size
  mkdir -p "$d"
  head -c $((size * 2048 * 3 / 4)) /dev/urandom | base64 -w 76 >"$W/seed"
  (cd "$d" && split -d -a 6 -b 2048 --additional-suffix=.Dat "$W/seed" F)
  for arch in $ARCHIVERS; do
    case $arch in
      ZIP) a=$W/a$size.zip; (cd "$d" && zip -9 -q "$a" F*) ;;
      ARJ) a=$W/a$size.arj; (cd "$d" && arj a -e -y "$a" 'F*' >/dev/null) ;;
      LHA) a=$W/a$size.lzh; (cd "$d" && lha aq "$a" F*) ;;
    esac
    r() { "$Z" "$@" -bd -y -spd -- "$a" >/dev/null; }
    for ((n = 1; n <= ROUNDS; n++)); do
      t0=$(now); r t; t1=$(now); r l -slt; t2=$(now); r t; r l -slt; t3=$(now)
      r t & r l -slt; wait; t4=$(now); r l; t5=$(now); r t -bb1; t6=$(now)
      echo "$((t1 - t0)) $((t2 - t1)) $((t3 - t2)) $((t4 - t3)) $((t5 - t4)) $((t6 - t5))"
    done | python3 -c '
import sys, statistics as s
rows = [list(map(int, l.split())) for l in sys.stdin]
m = [s.median(c) / 1e6 for c in zip(*rows)]
print("%s %d members: test %.1f, listing %.1f, test then listing %.1f (+%.1f), together %.1f (+%.1f), plain listing %.1f, test -bb1 %.1f"
      % (sys.argv[1], int(sys.argv[2]), m[0], m[1], m[2], m[2] - m[0], m[3], m[3] - m[0], m[4], m[5]))
' "$arch" "$size"
  done
done
