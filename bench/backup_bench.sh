#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# backup_bench.sh: what a backup costs beside the archivers' own work.
# Run by hand (not part of the tests; it takes minutes to hours):
#   bench/backup_bench.sh [--quick] [BUILD_DIR]
# Environment: SIZES (files, default 1000 10000 100000; quick: 1000 10000),
# ROUNDS (alternating rounds, default 5; quick: 3), ARCHIVERS (default
# "ZIP ARJ LHA"; quick: ZIP), ARJ_FILES (files in one ARJ area, default
# 20000; quick: 0, skipped), PURGE_FILES (dated archives, default 100000).
#
# Prints, one figure a line, medians of the alternating rounds (a ratio of
# two runs: the median of the rounds' own ratios):
# 1. Whole backup, per archiver and size: an installation of ten areas of
#    SIZE/10 files of 2 KB text. One traced run gives the host programs the
#    run starts (archivers and reader) with the renames and deletions in
#    between; "direct" replays exactly those, output to /dev/null. Set
#    against it: the headless run (output to /dev/null), the run with
#    --verbose, and the run on a terminal (tmux 80x25, own server). And
#    "direct on a terminal": the same replay with the archivers' output on
#    one pseudo-terminal, read as a run reads it and dropped (the reader's
#    output to /dev/null; bench/on_terminal.c): what showing the lines
#    costs the archivers themselves. The --verbose and terminal runs are
#    set against it too, and both against the headless run.
# 2. qmbackup's own CPU (its process alone, perf stat --no-inherit) and its
#    share of the whole run's CPU, at the sizes of 10,000 files and more,
#    headless and with --verbose; its peak memory (VmHWM sampled from /proc)
#    at the largest size.
# 3. A single-file bridge call against zip started directly, 100 calls each.
# 4. The purge of PURGE_FILES dated archives that are all kept: stats per
#    archive (strace -c) and the time to judge them.
# 5. ARJ_FILES files in one area: the bridge call for arj, the same for zip,
#    and (up to 10,000 files: it grows with the square) arj started directly
#    on the same names.
set -euo pipefail
QUICK=0
if [ "${1:-}" = --quick ]; then QUICK=1; shift; fi
BUILD=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
BENCH=$(cd "$(dirname "$0")" && pwd)
if [ $QUICK = 1 ]; then
  SIZES=${SIZES:-1000 10000} ROUNDS=${ROUNDS:-3} ARCHIVERS=${ARCHIVERS:-ZIP} ARJ_FILES=${ARJ_FILES:-0}
else
  SIZES=${SIZES:-1000 10000 100000} ROUNDS=${ROUNDS:-5} ARCHIVERS=${ARCHIVERS:-ZIP ARJ LHA}
  ARJ_FILES=${ARJ_FILES:-20000}
fi
PURGE_FILES=${PURGE_FILES:-100000}
for t in "$BUILD/qmbackup" "$BUILD/archivers/PkZip.Exe" "$BUILD/tools/mkqmcfg" "$BUILD/tools/mkhostcfg"; do
  [ -x "$t" ] || { echo "missing $t: build first (cmake --build build)" >&2; exit 1; }
done
for t in tmux strace python3 cc zip arj lha 7z; do
  command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 1; }
done
HAVE_PERF=0
perf stat -e task-clock true >/dev/null 2>&1 && HAVE_PERF=1

W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-bench.XXXXXX")
TM=qmb-bench-$$
trap 'tmux -L "$TM" kill-server 2>/dev/null || true; rm -rf "$W"' EXIT
cc -O2 -o "$W/on_terminal" "$BENCH/on_terminal.c"
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.3f", a / b; else print "-"}'; }
# The median of the rounds' ratios, round by round (files of one time a
# round): a drift of the machine's speed moves both sides of a pair alike.
pair_ratio() { paste "$1" "$2" | awk '$2 > 0 {printf "%.4f\n", $1 / $2}' | median | xargs printf '%.3f'; }
timed() { local t0 t1; t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now); awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", b - a}'; }

# Peak resident size (kB) of process $1, sampled until it ends.
hwm_of() {
  local pid=$1 hwm=0 k v rest
  while [ -e "/proc/$pid" ]; do
    while read -r k v rest; do [ "$k" = VmHWM: ] && hwm=$v; done <"/proc/$pid/status" 2>/dev/null || true
    sleep 0.005
  done
  echo "$hwm"
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "build: $BUILD; rounds: $ROUNDS; sizes: $SIZES; archivers: $ARCHIVERS"

# ---- 1. whole backup ---------------------------------------------------------
dirs=(bbs bbs/data bbs/files bbs/lang bbs/logs bbs/menus bbs/text bbs/msgs doors utils)
layout() {  # root files-per-area
  local r=$1 per=$2 d
  mkdir -p "$r"
  head -c $((per * 2048 * 3 / 4)) /dev/urandom | base64 -w 76 >"$r/seed"
  for d in "${dirs[@]}"; do
    mkdir -p "$r/$d"
    (cd "$r/$d" && split -d -a 6 -b 2048 --additional-suffix=.Dat "$r/seed" F)
  done
  rm "$r/seed"
  mkdir -p "$r/start" "$r/bk"
  "$BUILD/tools/mkhostcfg" --out "$r/bbs/Config.Qm" \
    --data-path "$(dos "$r/bbs/data")\\" --file-path "$(dos "$r/bbs/files")\\" \
    --lang-path "$(dos "$r/bbs/lang")\\" --logs-path "$(dos "$r/bbs/logs")\\" \
    --menu-path "$(dos "$r/bbs/menus")\\" --text-path "$(dos "$r/bbs/text")\\" \
    --msgs-path "$(dos "$r/bbs/msgs")\\" >/dev/null
  touch "$r/bbs/logs/Sysop.Log"
  "$BUILD/tools/mkqmcfg" --out "$r/start/QmBackup.Cfg" --host-path "$(dos "$r/bbs")\\" \
    --backup-path "$(dos "$r/bk")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
    --fades 0 --dated 0 --days 0 \
    --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=1 --area 7=1 --area 8=1 \
    --extra1 "$(dos "$r/doors")\\" --extra2 "$(dos "$r/utils")\\" >/dev/null
}
run_headless() { rm -f "$1/bk/"*; (cd "$1/start" && exec "$BUILD/qmbackup" -A "$2" </dev/null >/dev/null 2>&1) || true; }
run_verbose() { rm -f "$1/bk/"*; (cd "$1/start" && exec "$BUILD/qmbackup" -A "$2" --verbose </dev/null >/dev/null 2>&1) || true; }
run_direct() { rm -f "$1/bk/"*; sh "$1/replay.sh" >/dev/null 2>&1 || true; }
run_direct_terminal() { rm -f "$1/bk/"*; "$W/on_terminal" sh "$1/replay.sh" || true; }
# On a terminal: the run inside tmux times itself.
run_terminal() {  # root archiver; prints seconds
  rm -f "$1/bk/"* "$1/tty.time"
  tmux -L "$TM" kill-server 2>/dev/null || true
  tmux -L "$TM" new-session -d -x 80 -y 25 "cd '$1/start' && t0=\$(date +%s.%N) &&
    env TERM=xterm-256color '$BUILD/qmbackup' -A $2; t1=\$(date +%s.%N);
    echo \"\$t0 \$t1\" | awk '{printf \"%.4f\\n\", \$2 - \$1}' >'$1/tty.time.new'; mv '$1/tty.time.new' '$1/tty.time'; sleep 60"
  for ((i = 0; i < 72000; i++)); do [ -s "$1/tty.time" ] && break; sleep 0.05; done
  tmux -L "$TM" kill-server 2>/dev/null || true
  cat "$1/tty.time"
}
trace_run() {  # root archiver: writes root/replay.sh
  rm -f "$1/bk/"*
  (cd "$1/start" && exec strace -f -y -s 1000000 -o "$1/trace" \
    -e trace=execve,chdir,clone,clone3,fork,vfork,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir \
    "$BUILD/qmbackup" -A "$2" </dev/null >/dev/null 2>&1) || true
  python3 "$BENCH/replay_commands.py" "$1/trace" "$1/start" "$BUILD" >"$1/replay.sh"
  rm -f "$1/trace"
}

largest=$(echo "$SIZES" | tr ' ' '\n' | sort -n | tail -1)
for arch in $ARCHIVERS; do
  for size in $SIZES; do
    r=$W/$arch-$size
    layout "$r" $((size / 10))
    files=$(find "$r" -type f -name 'F*.Dat' | wc -l)
    trace_run "$r" "$arch"
    : >"$r/d"; : >"$r/dt"; : >"$r/h"; : >"$r/v"; : >"$r/t"
    for ((n = 1; n <= ROUNDS; n++)); do
      timed run_direct "$r" >>"$r/d"
      timed run_direct_terminal "$r" >>"$r/dt"
      timed run_headless "$r" "$arch" >>"$r/h"
      timed run_verbose "$r" "$arch" >>"$r/v"
      run_terminal "$r" "$arch" >>"$r/t"
    done
    d=$(median <"$r/d") dt=$(median <"$r/dt") h=$(median <"$r/h") v=$(median <"$r/v") t=$(median <"$r/t")
    printf '%s %d files: direct %.3f s, headless %.3f s (x%s), --verbose %.3f s (x%s), terminal %.3f s (x%s)\n' \
      "$arch" "$files" "$d" "$h" "$(pair_ratio "$r/h" "$r/d")" "$v" "$(pair_ratio "$r/v" "$r/d")" \
      "$t" "$(pair_ratio "$r/t" "$r/d")"
    printf '%s %d files: direct on a terminal %.3f s (x%s); over it --verbose x%s, terminal x%s\n' \
      "$arch" "$files" "$dt" "$(pair_ratio "$r/dt" "$r/d")" "$(pair_ratio "$r/v" "$r/dt")" \
      "$(pair_ratio "$r/t" "$r/dt")"
    printf '%s %d files: over headless --verbose x%s, terminal x%s\n' \
      "$arch" "$files" "$(pair_ratio "$r/v" "$r/h")" "$(pair_ratio "$r/t" "$r/h")"
    if [ "$size" -ge 10000 ] && [ $HAVE_PERF = 1 ]; then
      for how in headless --verbose; do
        flag=; [ "$how" = headless ] || flag=$how
        : >"$r/own"; : >"$r/all"
        for ((n = 1; n <= ROUNDS; n++)); do
          rm -f "$r/bk/"*
          (cd "$r/start" && exec perf stat -x, -e task-clock -o "$r/ps.own" --no-inherit \
            "$BUILD/qmbackup" -A "$arch" $flag </dev/null >/dev/null 2>&1) || true
          grep task-clock "$r/ps.own" | cut -d, -f1 >>"$r/own"
          rm -f "$r/bk/"*
          (cd "$r/start" && exec perf stat -x, -e task-clock -o "$r/ps.all" \
            "$BUILD/qmbackup" -A "$arch" $flag </dev/null >/dev/null 2>&1) || true
          grep task-clock "$r/ps.all" | cut -d, -f1 >>"$r/all"
        done
        own=$(median <"$r/own") all=$(median <"$r/all")
        printf '%s %d files, %s: qmbackup own CPU %.1f ms of %.1f ms (%.2f %%)\n' "$arch" "$files" "$how" \
          "$own" "$all" "$(awk -v a="$own" -v b="$all" 'BEGIN {print a * 100 / b}')"
      done
    fi
    if [ "$size" = "$largest" ]; then
      rm -f "$r/bk/"*
      (cd "$r/start" && exec "$BUILD/qmbackup" -A "$arch" </dev/null >/dev/null 2>&1) &
      kb=$(hwm_of $!); wait || true
      printf '%s %d files: qmbackup peak memory %d kB\n' "$arch" "$files" "$kb"
    fi
    rm -rf "$r"
  done
done

# ---- 3. a bridge call -------------------------------------------------------
o=$W/one
mkdir -p "$o"
echo hello >"$o/a.txt"
dos_archive=$(dos "$o/x.zip") dos_file=$(dos "$o/a.txt")
calls() {  # how; prints ms per call over 100 calls
  local t0 t1 i
  t0=$(now)
  for ((i = 0; i < 100; i++)); do
    rm -f "$o/x.zip"
    if [ "$1" = bridge ]; then "$BUILD/archivers/PkZip.Exe" -ex "$dos_archive" "$dos_file" >/dev/null
    else zip -j -nw -9 "$o/x.zip" -- "$o/a.txt" >/dev/null; fi
  done
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.3f\n", (b - a) * 10}'
}
: >"$o/b"; : >"$o/z"
for ((n = 1; n <= ROUNDS; n++)); do calls bridge >>"$o/b"; calls zip >>"$o/z"; done
b=$(median <"$o/b") z=$(median <"$o/z")
printf 'single-file call: bridge %.2f ms, zip directly %.2f ms, difference %.2f ms\n' "$b" "$z" \
  "$(awk -v a="$b" -v b="$z" 'BEGIN {print a - b}')"

# ---- 4. the purge -----------------------------------------------------------
p=$W/purge
mkdir -p "$p/bbs" "$p/start" "$p/bk"
"$BUILD/tools/mkhostcfg" --out "$p/bbs/Config.Qm" --logs-path "$(dos "$p/bbs")\\" >/dev/null
touch "$p/bbs/Sysop.Log"
"$BUILD/tools/mkqmcfg" --out "$p/start/QmBackup.Cfg" --host-path "$(dos "$p/bbs")\\" \
  --backup-path "$(dos "$p/bk")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
  --fades 0 --dated 1 --days 30 >/dev/null
(cd "$p/bk" && python3 -c "
import sys
n = int(sys.argv[1])
for i in range(n):
    open('QMB-%04d.Z%02d' % (i % 10000, i // 10000), 'w').close()
" "$PURGE_FILES")
(cd "$p/start" && exec strace -c -o "$p/st" "$BUILD/qmbackup" -M </dev/null >/dev/null 2>&1) || true
stats=$(awk '$NF ~ /^(newfstatat|fstatat64|stat|lstat|statx|fstat)$/ {n += $4} END {print n + 0}' "$p/st")
: >"$p/t"
for ((n = 1; n <= ROUNDS; n++)); do timed sh -c "cd '$p/start' && exec '$BUILD/qmbackup' -M </dev/null" >>"$p/t"; done
printf 'purge of %d kept dated archives: %.2f stats per archive, judged in %.3f s\n' "$PURGE_FILES" \
  "$(awk -v a="$stats" -v b="$PURGE_FILES" 'BEGIN {print a / b}')" "$(median <"$p/t")"
rm -rf "$p"

# ---- 5. many files in one ARJ area -------------------------------------------
if [ "$ARJ_FILES" -gt 0 ]; then
  a=$W/arj
  mkdir -p "$a/in"
  (cd "$a/in" && head -c $((ARJ_FILES * 2048 * 3 / 4)) /dev/urandom | base64 -w 76 |
    split -d -a 6 -b 2048 --additional-suffix=.Dat - F)
  ta=$(timed "$BUILD/archivers/Arj.Exe" a -e "$(dos "$a/one.arj")" "$(dos "$a/in")\\*.*")
  tz=$(timed "$BUILD/archivers/PkZip.Exe" -ex "$(dos "$a/one.zip")" "$(dos "$a/in")\\*.*")
  printf 'one area of %d files: Arj.Exe %.1f s, PkZip.Exe %.1f s (arj x%s)\n' \
    "$ARJ_FILES" "$ta" "$tz" "$(ratio "$ta" "$tz")"
  if [ "$ARJ_FILES" -le 10000 ]; then
    rm -f "$a/one.arj"
    printf 'one area of %d files: arj directly on the same names %.1f s\n' "$ARJ_FILES" \
      "$(timed arj a -e -y -- "$a/one.arj" "$a"/in/*)"
  fi
fi
