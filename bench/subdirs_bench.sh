#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# subdirs_bench.sh: what an area archived as a tree costs against the same
# files in one directory. Run by hand (not part of the tests):
#   bench/subdirs_bench.sh [BUILD_DIR]
# Environment: FILES (default 10000), DIRS (default 100), RUNS (hyperfine
# runs, default 5), ARCHIVERS (default "ZIP ARJ LHA").
#
# Two installations whose File area holds FILES files of 2 KB text: "flat",
# all in the area's directory; "tree", in DIRS subdirectories of it, two
# levels deep (DIRS/10 directories of 10), with subdirectories = File. Each
# is backed up whole (--full, nothing reused) with hyperfine, the two
# commands one after the other; the figures are hyperfine's means and the
# ratio tree / flat.
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
FILES=${FILES:-10000} DIRS=${DIRS:-100} RUNS=${RUNS:-5} ARCHIVERS=${ARCHIVERS:-ZIP ARJ LHA}
for t in "$BUILD/qmbackup" "$BUILD/archivers/PkZip.Exe" "$BUILD/tools/mkqmcfg" "$BUILD/tools/mkhostcfg"; do
  [ -x "$t" ] || { echo "missing $t: build first (cmake --build build)" >&2; exit 1; }
done
for t in hyperfine zip arj lha 7z; do command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 1; }; done
W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-subdirs-bench.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$W"' EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
text=$(head -c 2048 /dev/zero | tr '\0' 'q')

# An installation in $1 whose File area is $1/h/Files; $2 = flat or tree.
site() {
  local d=$1 f=$1/h/Files i
  mkdir -p "$f" "$d/h/Logs" "$d/w" "$d/b"
  : >"$d/h/Logs/Sysop.Log"
  for ((i = 0; i < FILES; i++)); do
    local sub=
    if [ "$2" = tree ]; then
      local n=$((i % DIRS))
      sub="Dir$((n / 10))/Sub$((n % 10))/"
      mkdir -p "$f/$sub"
    fi
    printf '%s %d\n' "$text" "$i" >"$f/${sub}File$i.Txt"
  done
  "$BUILD/tools/mkhostcfg" --out "$d/h/Config.Qm" --data-path '' --logs-path "$(dos "$d/h/Logs")\\" \
    --text-path '' --lang-path '' --menu-path '' --msgs-path '' --file-path "$(dos "$f")\\"
  [ "$2" = tree ] && printf 'subdirectories = File\n' >"$d/w/qmbackup.conf"
  return 0
}
site "$W/flat" flat
site "$W/tree" tree
echo "files: $FILES, subdirectories of the tree: $DIRS (two levels), $RUNS runs each"
for a in $ARCHIVERS; do
  for s in flat tree; do
    "$BUILD/tools/mkqmcfg" --out "$W/$s/w/QmBackup.Cfg" --host-path "$(dos "$W/$s/h")\\" \
      --backup-path "$(dos "$W/$s/b")\\" --archiver-path "$(dos "$BUILD/archivers")\\" --fades 0 --days 0 \
      --archiver "$a" --area 1=0 --area 2=0 --area 3=1 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0
  done
  hyperfine --style basic --runs "$RUNS" --warmup 1 --export-json "$W/$a.json" \
    -n "$a flat" "cd '$W/flat/w' && '$BUILD/qmbackup' --full >/dev/null" \
    -n "$a tree" "cd '$W/tree/w' && '$BUILD/qmbackup' --full >/dev/null" >"$W/$a.txt"
  python3 - "$W/$a.json" "$a" <<'PY'
import json, sys
r = {x["command"].split()[-1]: x for x in json.load(open(sys.argv[1]))["results"]}
f, t = r["flat"], r["tree"]
print(f"{sys.argv[2]}: flat {f['mean']:.3f} s (sd {f['stddev']:.3f}), tree {t['mean']:.3f} s (sd {t['stddev']:.3f}), tree/flat {t['mean']/f['mean']:.2f}")
PY
done
