#!/usr/bin/env bash
# backup_bench.sh: what a backup run costs beyond the archivers' own work.
#
# Lays out a sample installation of about 10,000 files in 10 areas, then,
# in one go and alternating, times a headless backup run (fades off) and
# the same archiver commands (the same bridges with the same arguments,
# the same clean-up) run straight from this script. Prints one figure a
# line; the best of each is compared. Run by hand:
#   bench/backup_bench.sh [BUILD_DIR] [ROUNDS] [ZIP|ARJ|LHA]
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
ROUNDS=${2:-3}
ARCHIVER=${3:-ZIP}
case $ARCHIVER in
  ZIP) ext=Zip prog=PkZip.Exe sw=(-ex) ;;
  ARJ) ext=Arj prog=Arj.Exe sw=(a -e) ;;
  LHA) ext=Lzh prog=Lha.Exe sw=(a) ;;
  *) echo "archiver must be ZIP, ARJ or LHA" >&2; exit 2 ;;
esac
for t in "$BUILD/qmbackup" "$BUILD/archivers/$prog" "$BUILD/tools/mkqmcfg" "$BUILD/tools/mkhostcfg"; do
  [ -x "$t" ] || { echo "missing $t: build first (cmake --build build)" >&2; exit 1; }
done

W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-bench.XXXXXX")
trap 'rm -rf "$W"' EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }

# Ten areas of 1,000 files of 2 KB of text each.
areas=(Main Data File Lang Logs Menu Text Msgs Extra1 Extra2)
dirs=(bbs bbs/data bbs/files bbs/lang bbs/logs bbs/menus bbs/text bbs/msgs doors utils)
head -c 1500000 /dev/urandom | base64 >"$W/seed"   # about 2 MB of text
for d in "${dirs[@]}"; do
  mkdir -p "$W/$d"
  (cd "$W/$d" && split -d -a 4 -b 2048 --additional-suffix=.Dat "$W/seed" F)
done
rm "$W/seed"
mkdir -p "$W/start" "$W/bk"
"$BUILD/tools/mkhostcfg" --out "$W/bbs/Config.Qm" \
  --data-path "$(dos "$W/bbs/data")\\" --file-path "$(dos "$W/bbs/files")\\" \
  --lang-path "$(dos "$W/bbs/lang")\\" --logs-path "$(dos "$W/bbs/logs")\\" \
  --menu-path "$(dos "$W/bbs/menus")\\" --text-path "$(dos "$W/bbs/text")\\" \
  --msgs-path "$(dos "$W/bbs/msgs")\\" >/dev/null
touch "$W/bbs/logs/Sysop.Log"
"$BUILD/tools/mkqmcfg" --out "$W/start/QmBackup.Cfg" --host-path "$(dos "$W/bbs")\\" \
  --backup-path "$(dos "$W/bk")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
  --fades 0 --dated 0 --days 0 \
  --area 1=1 --area 2=1 --area 3=1 --area 4=1 --area 5=1 --area 6=1 --area 7=1 --area 8=1 \
  --extra1 "$(dos "$W/doors")\\" --extra2 "$(dos "$W/utils")\\" >/dev/null
files=$(find "$W" -type f -name 'F*.Dat' | wc -l)

now() { date +%s.%N; }

run_program() {
  (cd "$W/start" && "$BUILD/qmbackup" -A "$ARCHIVER" </dev/null >"$W/program.out" 2>&1)
}
# The commands the program runs, one after the other, from the same start
# directory, with the same arguments and the same output capture to a file.
run_direct() {
  local B; B=$(dos "$W/bk")
  local i a=() x
  (
    cd "$W/start"
    for i in "${!areas[@]}"; do
      "$BUILD/archivers/$prog" "${sw[@]}" "$B\\${areas[$i]}.$ext" "$(dos "$W/${dirs[$i]}")\\*.*"
    done
    cd "$W/bk"
    for x in Main Data File Lang Logs Menu Text Msgs; do a+=("$x.$ext"); done
    "$BUILD/archivers/$prog" "${sw[@]}" "$B\\Qmb.New.$ext" "${a[@]}" "Extra?.$ext"
    mv -f "Qmb.New.$ext" "QMBackup.$ext"
    for x in "${areas[@]}"; do rm -f "$x.$ext"; done
  ) </dev/null >"$W/direct.out" 2>&1
}

best_p=; best_d=
for ((r = 1; r <= ROUNDS; r++)); do
  rm -f "$W/bk/"*."$ext"
  t0=$(now); run_direct; t1=$(now)
  rm -f "$W/bk/"*."$ext"
  t2=$(now); run_program || echo "qmbackup ended with $? (see $W/program.out)" >&2; t3=$(now)
  d=$(echo "$t1 - $t0" | bc -l); p=$(echo "$t3 - $t2" | bc -l)
  printf 'round %d direct commands: %.3f s\n' "$r" "$d"
  printf 'round %d backup run:      %.3f s\n' "$r" "$p"
  if [ -z "$best_d" ] || (($(echo "$d < $best_d" | bc -l))); then best_d=$d; fi
  if [ -z "$best_p" ] || (($(echo "$p < $best_p" | bc -l))); then best_p=$p; fi
done
printf 'archiver: %s\n' "$ARCHIVER"
printf 'files: %d in %d areas\n' "$files" "${#areas[@]}"
printf 'direct commands, best: %.3f s\n' "$best_d"
printf 'backup run, best: %.3f s\n' "$best_p"
printf 'backup run over direct: %+.2f %%\n' "$(echo "($best_p - $best_d) * 100 / $best_d" | bc -l)"
