#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# night_bench.sh: a night's backup against the hand-written script that
# gives the same guarantee, and the nights after it. Run by hand (not part
# of the tests; it takes minutes):
#   bench/night_bench.sh [BUILD_DIR]
#   BEFORE=OTHER_BUILD_DIR bench/night_bench.sh [BUILD_DIR]   (first nights only)
# Environment: SIZES (files, default 1000 10000), ARCHIVERS (default
# "ZIP ARJ LHA"), LHA_SIZES (the sizes lha is measured at, default 1000:
# the packaged lha is slow), ROUNDS (alternating rounds, default 3),
# QUIET_SIZE (the nights with nothing changed, default 100000; 0 skips it).
#
# The installation: ten areas of SIZE/10 files of 2 KB base64 text (the
# Logs area's mask leaves Sysop.Log out, so that "nothing changed" holds).
# The script: per area the archiver at its highest compression on the
# area's files (zip -9, arj a -e with its own wildcard, lha a), 7z t of it; the area archives
# packed the same way into one archive, 7z t of that. Prints, per archiver
# and size, medians of the rounds (a ratio: the median of the rounds' own
# ratios):
# 1. the first night (--full) against the script;
# 2. the second night with one area of ten changed (one file of Msgs
#    grown by a line) against the script's work for that one area alone
#    (its archiver run and 7z t);
# 3. a night with nothing changed, and the script's whole night beside it;
# 4. at 10,000 files, the second night's steps, from one run traced with
#    strace (--seccomp-bpf: only the calls named stop): each program it
#    starts from its start to its end, the copy and the flushes, and the
#    rest (the scan, the state file, starting the programs) as the rounds'
#    median less those; for zip also what the combined archive's update
#    and test would cost were its members stored instead of compressed;
# 5. qmbackup's own CPU (its process alone, perf stat --no-inherit) against
#    the whole run's, on the first and the second night, at 10,000 files;
# 6. at QUIET_SIZE files (zip): a night with nothing changed (the last
#    archive kept as it stands) against the script's whole night, and with
#    dated backups a new day with nothing changed (the last day's archive
#    copied and read back; the clock moved on with faketime) against the
#    same.
# With AGAINST=OTHER_BUILD_DIR (another build, say without a change) only
# the nights after the first, zip: one area changed at 10,000 files, and
# nothing changed at 10,000 and at QUIET_SIZE files, this build's against
# the other's in alternating rounds on the same installation (the state
# file is the same for both); then nothing else.
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
SIZES=${SIZES:-1000 10000} ARCHIVERS=${ARCHIVERS:-ZIP ARJ LHA} LHA_SIZES=${LHA_SIZES:-1000}
ROUNDS=${ROUNDS:-3} QUIET_SIZE=${QUIET_SIZE:-100000}
for t in "$BUILD/qmbackup" "$BUILD/archivers/PkZip.Exe" "$BUILD/tools/mkqmcfg" "$BUILD/tools/mkhostcfg"; do
  [ -x "$t" ] || { echo "missing $t: build first (cmake --build build)" >&2; exit 1; }
done
for t in zip arj lha 7z strace; do command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 1; }; done
FAKETIME_LIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$FAKETIME_LIB" ] || { echo "missing libfaketime (Debian package faketime)" >&2; exit 1; }
HAVE_PERF=0
perf stat -e task-clock true >/dev/null 2>&1 && HAVE_PERF=1

W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-night.XXXXXX")
trap 'rm -rf "$W"' EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
pair_ratio() { paste "$1" "$2" | awk '$2 > 0 {printf "%.4f\n", $1 / $2}' | median | xargs printf '%.3f'; }
timed() { local t0 t1; t0=$(now); "$@" >/dev/null 2>&1 || true; t1=$(now); awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", b - a}'; }

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(uname -r)"
echo "build: $BUILD; rounds: $ROUNDS; sizes: $SIZES; archivers: $ARCHIVERS (lha at $LHA_SIZES)"
echo "load: $(uptime | sed 's/.*load average/load average/')"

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
  mkdir -p "$r/start" "$r/bk" "$r/script"
  "$BUILD/tools/mkhostcfg" --out "$r/bbs/Config.Qm" \
    --data-path "$(dos "$r/bbs/data")\\" --file-path "$(dos "$r/bbs/files")\\" \
    --lang-path "$(dos "$r/bbs/lang")\\" --logs-path "$(dos "$r/bbs/logs")\\" \
    --menu-path "$(dos "$r/bbs/menus")\\" --text-path "$(dos "$r/bbs/text")\\" \
    --msgs-path "$(dos "$r/bbs/msgs")\\" >/dev/null
  touch "$r/bbs/logs/Sysop.Log"
  "$BUILD/tools/mkqmcfg" --out "$r/start/QmBackup.Cfg" --host-path "$(dos "$r/bbs")\\" \
    --backup-path "$(dos "$r/bk")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
    --fades 0 --dated 0 --days 0 --mask 5=*.Dat \
    --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=1 --area 7=1 --area 8=1 \
    --extra1 "$(dos "$r/doors")\\" --extra2 "$(dos "$r/utils")\\" >/dev/null
}
# The same installation with dated backups, run from root/start-dated into
# root/bk-dated.
dated_config() {  # root
  local r=$1
  mkdir -p "$r/start-dated" "$r/bk-dated"
  "$BUILD/tools/mkqmcfg" --out "$r/start-dated/QmBackup.Cfg" --host-path "$(dos "$r/bbs")\\" \
    --backup-path "$(dos "$r/bk-dated")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
    --fades 0 --dated 1 --days 0 --mask 5=*.Dat \
    --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=1 --area 7=1 --area 8=1 \
    --extra1 "$(dos "$r/doors")\\" --extra2 "$(dos "$r/utils")\\" >/dev/null
}
ext_of() { case $1 in ZIP) echo zip ;; ARJ) echo arj ;; LHA) echo lzh ;; esac; }
# The archiver at its highest compression: archive (full path), then the
# files, named from the current directory.
pack() {  # archiver archive files...
  local a=$1 out=$2; shift 2
  case $a in
    ZIP) zip -9 -q "$out" -- "$@" ;;
    ARJ) arj a -e -y -- "$out" "$@" >/dev/null ;;
    LHA) lha aq "$out" "$@" ;;
  esac
}
# One area by the script: packed from its directory, tested.
script_area() {  # root archiver dir name
  local out=$1/script/$4.$(ext_of "$2")
  rm -f "$out"
  # arj takes its own wildcard (given every name it reads the directory
  # again for each: it grows with the square).
  if [ "$2" = ARJ ]; then (cd "$1/$3" && pack "$2" "$out" 'F*') && 7z t -- "$out" >/dev/null
  else (cd "$1/$3" && pack "$2" "$out" F*) && 7z t -- "$out" >/dev/null; fi
}
script_night() {  # root archiver
  local r=$1 a=$2 d n=0 e
  e=$(ext_of "$a")
  rm -f "$r/script/"*
  for d in "${dirs[@]}"; do n=$((n + 1)); script_area "$r" "$a" "$d" "A$n"; done
  (cd "$r/script" && pack "$a" "$r/script/all.$e" A*."$e") && 7z t -- "$r/script/all.$e" >/dev/null
}
qmb() { (cd "$1/start" && exec "$BUILD/qmbackup" -A "$2" "${@:3}" </dev/null >/dev/null 2>&1) || true; }
grow() { printf 'one more line\r\n' >>"$1/bbs/msgs/F000000.Dat"; }
# A dated night with the clock at day n after today (10:00), nothing changed.
dated_night() {  # root n [args...]
  local when; when=$(date -d "+$2 day" '+%Y-%m-%d 10:00:00')
  # The library preloaded as the tests do; file times stay real.
  (cd "$1/start-dated" && exec env FAKETIME="@$when" NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    LD_PRELOAD="$FAKETIME_LIB" "$BUILD/qmbackup" -A ZIP "${@:3}" </dev/null >/dev/null 2>&1) || true
}
# One second night with one area changed, traced: each program the run
# starts (by what it does, summed), from its start to its end; the copy
# and the flushes (time in the call). "name seconds" lines.
night_steps() {  # root archiver
  grow "$1"
  (cd "$1/start" && exec strace --seccomp-bpf -f -ttt -T -s 400 -o "$1/steps.trace" \
    -e trace=execve,exit_group,copy_file_range,fsync "$BUILD/qmbackup" -A "$2" </dev/null >/dev/null 2>&1) || true
  awk '
    function seen(k) { if (!(k in at)) { at[k] = ++keys; key[keys] = k } }
    { pid = $1; t = $2 }
    NR == 1 { root = pid }
    $3 ~ /^execve\(/ && pid != root && !(pid in start) {
      start[pid] = t
      n = split($0, q, "\"")
      prog = q[2]; sub(/.*\//, "", prog)
      what = ($0 ~ /Qmb\.New/) ? "combined" : ($0 ~ /Qmb\.Work/) ? "area" : "last archive"
      if (prog == "7z") name[pid] = what ": 7z " q[6]
      else if (prog ~ /\.Exe$/) name[pid] = what ": archiver"
      else name[pid] = what ": " prog
    }
    $3 ~ /^exit_group\(/ && (pid in start) {
      seen(name[pid]); v[name[pid]] += t - start[pid]
      b[++spans] = start[pid]; e[spans] = t
    }
    /copy_file_range|fsync/ && match($0, /<[0-9.]+>$/) {
      k = ($0 ~ /copy_file_range/) ? "copy of the last archive" : "flushes (fsync)"
      seen(k); v[k] += substr($0, RSTART + 1, RLENGTH - 2)
    }
    END {
      for (i = 1; i <= keys; i++) printf "%s %.4f\n", key[i], v[key[i]]
      # The programs run side by side at times (an archive'"'"'s test and its
      # listing): their time together counts once.
      for (i = 1; i <= spans; i++) for (j = i + 1; j <= spans; j++)
        if (b[j] < b[i]) { x = b[i]; b[i] = b[j]; b[j] = x; x = e[i]; e[i] = e[j]; e[j] = x }
      for (i = 1; i <= spans; i++) {
        if (i == 1 || b[i] > end) { if (i > 1) all += end - from; from = b[i]; end = e[i] }
        else if (e[i] > end) end = e[i]
      }
      if (spans) all += end - from
      for (k in v) if (k ~ /^(copy|flushes)/) all += v[k]
      printf "=once %.4f\n", all
    }' "$1/steps.trace"
  rm -f "$1/steps.trace"
}
# What the combined archive's update and its test cost were its members
# stored: the last combined archive's members packed again with zip -0,
# against its copy as it is, each with Msgs.Zip put in and tested.
stored_update() {  # root: "compressed seconds stored seconds"
  local r=$1 m=$1/members
  rm -rf "$m" && mkdir -p "$m" && (cd "$m" && 7z x -y -- "$r/bk/QMBackup.Zip" >/dev/null && zip -0 -q ../stored.zip ./*.Zip)
  : >"$r/su.c"; : >"$r/su.s"
  for ((n = 1; n <= ROUNDS; n++)); do
    cp "$r/bk/QMBackup.Zip" "$r/c.zip"; cp "$r/stored.zip" "$r/s.zip"
    timed sh -c "cd '$m' && zip -9 -q ../c.zip Msgs.Zip && 7z t ../c.zip" >>"$r/su.c"
    timed sh -c "cd '$m' && zip -0 -q ../s.zip Msgs.Zip && 7z t ../s.zip" >>"$r/su.s"
  done
  echo "$(median <"$r/su.c") $(median <"$r/su.s")"
  rm -rf "$m" "$r/stored.zip" "$r/c.zip" "$r/s.zip"
}

if [ -n "${AGAINST:-}" ]; then
  OTHER=$(cd "$AGAINST" && pwd)
  [ -x "$OTHER/qmbackup" ] || { echo "missing $OTHER/qmbackup" >&2; exit 1; }
  echo "against: $OTHER"
  night_of() {  # build root (any full_every: the rounds are not cut by a full rebuild)
    (cd "$2/start" && exec env QMB_FULL_EVERY=365 "$1/qmbackup" -A ZIP </dev/null >/dev/null 2>&1) || true
  }
  for size in 10000 $QUIET_SIZE; do
    [ "$size" -gt 0 ] || continue
    r=$W/against-$size
    layout "$r" $((size / 10))
    files=$(find "$r" -type f -name 'F*.Dat' | wc -l)
    qmb "$r" ZIP --full
    for what in one quiet; do
      [ $what = quiet ] || [ "$size" = 10000 ] || continue
      : >"$r/this"; : >"$r/other"
      for ((n = 1; n <= ROUNDS; n++)); do
        [ $what = quiet ] || grow "$r"
        timed night_of "$OTHER" "$r" >>"$r/other"
        [ $what = quiet ] || grow "$r"
        timed night_of "$BUILD" "$r" >>"$r/this"
      done
      printf 'ZIP %d files, %s: this build %.3f s, the other %.3f s (x%s)\n' "$files" \
        "$([ $what = one ] && echo 'one area changed' || echo 'nothing changed')" \
        "$(median <"$r/this")" "$(median <"$r/other")" "$(pair_ratio "$r/this" "$r/other")"
    done
    rm -rf "$r"
  done
  exit 0
fi

# With BEFORE set: only the first night (--full), of another build (before
# a change) and of this one, beside the script, in the same alternating
# rounds: what a change did to the first night and where it leaves it.
qmb_of() { (cd "$2/start" && exec "$1/qmbackup" -A "$3" "${@:4}" </dev/null >/dev/null 2>&1) || true; }
first_nights_before() {
  local arch size r files
  for arch in $ARCHIVERS; do
    for size in $SIZES; do
      if [ "$arch" = LHA ] && ! grep -qw -- "$size" <<<"$LHA_SIZES"; then continue; fi
      r=$W/$arch-$size
      layout "$r" $((size / 10))
      files=$(find "$r" -type f -name 'F*.Dat' | wc -l)
      : >"$r/before"; : >"$r/full"; : >"$r/script.t"
      for ((n = 1; n <= ROUNDS; n++)); do
        timed qmb_of "$BEFORE" "$r" "$arch" --full >>"$r/before"
        timed qmb_of "$BUILD" "$r" "$arch" --full >>"$r/full"
        timed script_night "$r" "$arch" >>"$r/script.t"
      done
      printf '%s %d files, first night: before %.3f s (x%s of the script), now %.3f s (x%s), script %.3f s; now/before x%s\n' \
        "$arch" "$files" "$(median <"$r/before")" "$(pair_ratio "$r/before" "$r/script.t")" "$(median <"$r/full")" \
        "$(pair_ratio "$r/full" "$r/script.t")" "$(median <"$r/script.t")" "$(pair_ratio "$r/full" "$r/before")"
      rm -rf "$r"
    done
  done
}
if [ -n "${BEFORE:-}" ]; then
  BEFORE=$(cd "$BEFORE" && pwd)
  first_nights_before
  exit 0
fi

for arch in $ARCHIVERS; do
  for size in $SIZES; do
    if [ "$arch" = LHA ] && ! grep -qw -- "$size" <<<"$LHA_SIZES"; then continue; fi
    r=$W/$arch-$size
    layout "$r" $((size / 10))
    files=$(find "$r" -type f -name 'F*.Dat' | wc -l)
    : >"$r/full"; : >"$r/script.t"; : >"$r/one"; : >"$r/area"; : >"$r/quiet"
    for ((n = 1; n <= ROUNDS; n++)); do
      timed qmb "$r" "$arch" --full >>"$r/full"
      timed script_night "$r" "$arch" >>"$r/script.t"
      grow "$r"
      timed qmb "$r" "$arch" >>"$r/one"
      timed script_area "$r" "$arch" bbs/msgs Msgs >>"$r/area"
      timed qmb "$r" "$arch" >>"$r/quiet"
    done
    printf '%s %d files: first night %.3f s, script %.3f s (x%s)\n' "$arch" "$files" \
      "$(median <"$r/full")" "$(median <"$r/script.t")" "$(pair_ratio "$r/full" "$r/script.t")"
    printf '%s %d files: one area of ten changed %.3f s, that area alone by the script %.3f s (x%s)\n' \
      "$arch" "$files" "$(median <"$r/one")" "$(median <"$r/area")" "$(pair_ratio "$r/one" "$r/area")"
    printf '%s %d files: nothing changed %.3f s (the script: %.3f s, x%s)\n' "$arch" "$files" \
      "$(median <"$r/quiet")" "$(median <"$r/script.t")" "$(pair_ratio "$r/quiet" "$r/script.t")"
    if [ "$size" = 10000 ]; then
      steps=$(night_steps "$r" "$arch")
      whole=$(median <"$r/one")
      printf '%s %d files, one area changed, its steps (one traced run; the rounds'"'"' median untraced: %.3f s):\n' \
        "$arch" "$files" "$whole"
      # The rest: the untraced median less the steps, time side by side
      # counted once (tracing slows the starts of programs, not the
      # programs).
      echo "$steps" | awk -v whole="$whole" '$1 == "=once" {once = $2; next}
        {v = $NF; $NF = ""; printf "  %-40s %.3f s\n", $0, v}
        END {printf "  %-40s %.3f s\n", "the rest (scan, state, starts)", whole - once}'
      if [ "$arch" = ZIP ]; then
        read -r comp stored <<<"$(stored_update "$r")"
        printf '  were the combined archive'"'"'s members stored: its update and 7z t %.3f s against %.3f s compressed (zip -0 / zip -9)\n' \
          "$stored" "$comp"
      fi
    fi
    if [ "$size" = 10000 ] && [ $HAVE_PERF = 1 ]; then
      for night in first second; do
        : >"$r/own"; : >"$r/all"
        for ((n = 1; n <= ROUNDS; n++)); do
          if [ $night = first ]; then opt=--full; else opt=; grow "$r"; fi
          (cd "$r/start" && exec perf stat -x, -e task-clock -o "$r/ps.own" --no-inherit \
            "$BUILD/qmbackup" -A "$arch" $opt </dev/null >/dev/null 2>&1) || true
          grep task-clock "$r/ps.own" | cut -d, -f1 >>"$r/own"
          [ $night = first ] || grow "$r"
          (cd "$r/start" && exec perf stat -x, -e task-clock -o "$r/ps.all" \
            "$BUILD/qmbackup" -A "$arch" $opt </dev/null >/dev/null 2>&1) || true
          grep task-clock "$r/ps.all" | cut -d, -f1 >>"$r/all"
        done
        own=$(median <"$r/own") all=$(median <"$r/all")
        printf '%s %d files, %s night: qmbackup own CPU %.1f ms of %.1f ms (%.2f %%)\n' "$arch" "$files" \
          "$night" "$own" "$all" "$(awk -v a="$own" -v b="$all" 'BEGIN {print a * 100 / b}')"
      done
    fi
    rm -rf "$r"
  done
done

if [ "$QUIET_SIZE" -gt 0 ]; then
  r=$W/quiet
  layout "$r" $((QUIET_SIZE / 10))
  dated_config "$r"
  files=$(find "$r" -type f -name 'F*.Dat' | wc -l)
  first=$(timed qmb "$r" ZIP --full)
  dated_night "$r" 0 --full
  : >"$r/quiet"; : >"$r/script.t"; : >"$r/day"
  for ((n = 1; n <= ROUNDS; n++)); do
    timed qmb "$r" ZIP >>"$r/quiet"
    timed script_night "$r" ZIP >>"$r/script.t"
    # Each new day's archive is a copy of the day before's; that one goes,
    # as the purge would take it, so that the disk holds two at most.
    timed dated_night "$r" "$n" >>"$r/day"
    (cd "$r/bk-dated" && ls -t QMB-* | tail -n +2 | xargs -r rm -f)
  done
  printf 'ZIP %d files: nothing changed %.3f s, the script %.3f s (x%s; the first night: %.3f s)\n' "$files" \
    "$(median <"$r/quiet")" "$(median <"$r/script.t")" "$(pair_ratio "$r/quiet" "$r/script.t")" "$first"
  printf 'ZIP %d files, dated: a new day, nothing changed %.3f s, the script %.3f s (x%s)\n' "$files" \
    "$(median <"$r/day")" "$(median <"$r/script.t")" "$(pair_ratio "$r/day" "$r/script.t")"
fi
