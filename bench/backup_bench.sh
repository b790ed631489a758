#!/usr/bin/env bash
# backup_bench.sh: what a backup run costs beyond the archivers' own work.
# Run by hand (not part of the tests):
#   bench/backup_bench.sh [BUILD_DIR] [ROUNDS] [ZIP|ARJ|LHA] [SIZES...]
# SIZES are counts of files (default 1000 10000 100000). Prints one figure
# a line, in three parts:
#
# 1. Whole backup. For each size, an installation of ten areas holding
#    SIZE/10 files of 2 KB of text each. Alternating, each round times
#      host  - the host archiver's own commands run straight from this
#              script: the command lines the bridges build (same switches,
#              same files, one run per area and one for the combined
#              archive, the same rename and clean-up);
#      bridge - the same archiver commands the program runs (the bridges,
#              with the table row's switches and DOS arguments);
#      run   - a headless backup run (fades off).
#    All three start in the same directory and write their output to a
#    file. The best round of each is compared: run over bridge is the
#    program's own overhead, run over host also holds the bridges'.
# 2. Child-output capture. A stand-in archiver writes 50 MB of progress
#    lines (one write each) and makes an empty archive; the same stand-in
#    writing straight to /dev/null is set against a backup run of one area
#    that calls it, headless (output to /dev/null) and on a terminal (tmux,
#    80x25). For scale, the stand-in is also timed on a bare pseudo-terminal
#    whose reader throws the bytes away: what the terminal layer alone costs.
# 3. Peak memory of qmbackup's own process (VmHWM of its pid, sampled from
#    /proc while it runs; the archivers are other processes): during the
#    largest backup, and during the capture headless and on a terminal.
set -euo pipefail
BUILD=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
ROUNDS=${2:-3}
ARCHIVER=${3:-ZIP}
shift $(($# < 3 ? $# : 3))
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1000 10000 100000)
CAPTURE_MB=${CAPTURE_MB:-50}
case $ARCHIVER in
  ZIP) ext=Zip prog=PkZip.Exe sw=(-ex) ;;
  ARJ) ext=Arj prog=Arj.Exe sw=(a -e) ;;
  LHA) ext=Lzh prog=Lha.Exe sw=(a) ;;
  *) echo "archiver must be ZIP, ARJ or LHA" >&2; exit 2 ;;
esac
for t in "$BUILD/qmbackup" "$BUILD/archivers/$prog" "$BUILD/tools/mkqmcfg" "$BUILD/tools/mkhostcfg"; do
  [ -x "$t" ] || { echo "missing $t: build first (cmake --build build)" >&2; exit 1; }
done
for t in cc tmux bc /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "missing $t" >&2; exit 1; }
done

W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-bench.XXXXXX")
S=qmb-bench-$$
trap 'tmux kill-session -t "$S" 2>/dev/null || true; rm -rf "$W"' EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
now() { date +%s.%N; }
pct() { echo "($1 - $2) * 100 / $2" | bc -l; }
min() { if [ -z "$1" ] || (($(echo "$2 < $1" | bc -l))); then echo "$2"; else echo "$1"; fi; }

# Peak resident size (kB) of process $1, sampled until it ends; the high
# water mark only grows, so the last reading stands.
hwm_of() {
  local pid=$1 hwm=0 k v rest
  while [ -e "/proc/$pid" ]; do
    while read -r k v rest; do [ "$k" = VmHWM: ] && hwm=$v; done <"/proc/$pid/status" 2>/dev/null || true
    sleep 0.005
  done
  echo "$hwm"
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "archiver: $ARCHIVER ($prog)"

# ---- 1. whole backup -------------------------------------------------------
areas=(Main Data File Lang Logs Menu Text Msgs Extra1 Extra2)
dirs=(bbs bbs/data bbs/files bbs/lang bbs/logs bbs/menus bbs/text bbs/msgs doors utils)

layout() {  # root files-per-area
  local r=$1 per=$2 d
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

run_program() {  # root
  (cd "$1/start" && exec "$BUILD/qmbackup" -A "$ARCHIVER" </dev/null >"$1/program.out" 2>&1)
}

# The host archiver with the command line its bridge builds.
host_pack() {  # archive-host-path dir files...
  local archive=$1 dir=$2; shift 2
  case $ARCHIVER in
    ZIP) zip -j -nw -9 "$archive" -- "$@" ;;
    ARJ) arj a -e -y -- "$archive" "$@" ;;
    LHA) (cd "$dir" && lha a "$archive" "${@##*/}") ;;
  esac
}

run_direct() {  # root host|bridge
  local r=$1 how=$2 B i x a=() files
  B=$(dos "$r/bk")
  (
    cd "$r/start"
    for i in "${!areas[@]}"; do
      if [ "$how" = host ]; then
        mapfile -t files < <(find "$r/${dirs[$i]}" -maxdepth 1 -type f | LC_ALL=C sort)
        host_pack "$r/bk/${areas[$i]}.$ext" "$r/${dirs[$i]}" "${files[@]}"
      else
        "$BUILD/archivers/$prog" "${sw[@]}" "$B\\${areas[$i]}.$ext" "$(dos "$r/${dirs[$i]}")\\*.*"
      fi
    done
    cd "$r/bk"
    for x in Main Data File Lang Logs Menu Text Msgs Extra1 Extra2; do a+=("$x.$ext"); done
    if [ "$how" = host ]; then
      host_pack "$r/bk/Qmb.New.$ext" "$r/bk" "${a[@]/#/$r/bk/}"
    else
      "$BUILD/archivers/$prog" "${sw[@]}" "$B\\Qmb.New.$ext" "${a[@]:0:8}" "Extra?.$ext"
    fi
    mv -f "Qmb.New.$ext" "QMBackup.$ext"
    for x in "${areas[@]}"; do rm -f "$x.$ext"; done
  ) </dev/null >"$r/$how.out" 2>&1
}

timed() {  # command... ; prints seconds
  local t0 t1
  t0=$(now); "$@" || echo "$* ended with $?" >&2; t1=$(now)
  echo "$t1 - $t0" | bc -l
}

for size in "${SIZES[@]}"; do
  r=$W/s$size
  mkdir -p "$r"
  layout "$r" $((size / 10))
  files=$(find "$r" -type f -name 'F*.Dat' | wc -l)
  best_h=; best_b=; best_p=
  for ((n = 1; n <= ROUNDS; n++)); do
    rm -f "$r/bk/"*; h=$(timed run_direct "$r" host)
    rm -f "$r/bk/"*; b=$(timed run_direct "$r" bridge)
    rm -f "$r/bk/"*; p=$(timed run_program "$r")
    best_h=$(min "$best_h" "$h"); best_b=$(min "$best_b" "$b"); best_p=$(min "$best_p" "$p")
  done
  [ -s "$r/bk/QMBackup.$ext" ] || echo "warning: the run at $size files made no combined archive" >&2
  printf 'backup %d files: host archiver commands, best of %d: %.3f s\n' "$files" "$ROUNDS" "$best_h"
  printf 'backup %d files: bridge commands, best of %d: %.3f s\n' "$files" "$ROUNDS" "$best_b"
  printf 'backup %d files: backup run, best of %d: %.3f s\n' "$files" "$ROUNDS" "$best_p"
  printf 'backup %d files: run over bridge commands: %+.2f %%\n' "$files" "$(pct "$best_p" "$best_b")"
  printf 'backup %d files: run over host archiver commands: %+.2f %%\n' "$files" "$(pct "$best_p" "$best_h")"
  if [ "$size" = "${SIZES[-1]}" ]; then
    rm -f "$r/bk/"*
    (cd "$r/start" && exec "$BUILD/qmbackup" -A "$ARCHIVER" </dev/null >"$r/program.out" 2>&1) &
    kb=$(hwm_of $!); wait || true
    printf 'peak memory of qmbackup, backup of %d files: %d kB\n' "$files" "$kb"
  fi
  rm -rf "$r"
done

# ---- 2. child-output capture -------------------------------------------------
c=$W/capture
mkdir -p "$c/bbs" "$c/start" "$c/bk" "$c/fake"
cat >"$c/standin.c" <<'EOF'
/* An archiver stand-in: MB megabytes of progress lines, one write(2) each,
   then an empty file where its second argument (a C: path) points. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char **argv) {
  long total = atol(getenv("STANDIN_MB") ? getenv("STANDIN_MB") : "0") * 1048576L;
  char line[64];
  for (long done = 0, i = 0; done < total; ++i) {
    int n = snprintf(line, sizeof line, "  adding: F%06ld.Dat (deflated %ld%%)\n", i, i % 97);
    if (write(1, line, (size_t)n) != n) return 1;
    done += n;
  }
  if (argc > 2) {
    char path[4096];
    const char *a = argv[2][1] == ':' ? argv[2] + 2 : argv[2];
    size_t k = 0;
    for (; *a && k + 1 < sizeof path; ++a) path[k++] = *a == '\\' ? '/' : *a;
    path[k] = 0;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 2;
    close(fd);
  }
  return 0;
}
EOF
cc -O2 -o "$c/fake/PkZip.Exe" "$c/standin.c"
cat >"$c/ptyread.c" <<'EOF'
/* The least a reader of a child's pseudo-terminal can do: read and drop. */
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char **argv) {
  int m, st;
  pid_t p = forkpty(&m, 0, 0, 0);
  if (p == 0) { execv(argv[1], argv + 1); _exit(127); }
  char buf[4096];
  while (read(m, buf, sizeof buf) > 0) {}
  waitpid(p, &st, 0);
  return 0;
}
EOF
cc -O2 -o "$c/ptyread" "$c/ptyread.c" -lutil
echo data >"$c/bbs/Bbs.Exe"
touch "$c/bbs/Sysop.Log"
"$BUILD/tools/mkhostcfg" --out "$c/bbs/Config.Qm" --logs-path "$(dos "$c/bbs")\\" >/dev/null
"$BUILD/tools/mkqmcfg" --out "$c/start/QmBackup.Cfg" --host-path "$(dos "$c/bbs")\\" \
  --backup-path "$(dos "$c/bk")\\" --archiver-path "$(dos "$c/fake")\\" --archiver 1 \
  --fades 0 --dated 0 --days 0 \
  --area 1=1 --area 2=0 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 \
  --extra1 '' --extra2 '' >/dev/null
# Only the Main area's run writes the progress text.
cat >"$c/fake/Wrap" <<EOF
#!/bin/sh
case "\$2" in *Main.Zip) export STANDIN_MB=$CAPTURE_MB ;; esac
exec "$c/fake/Standin" "\$@"
EOF
mv "$c/fake/PkZip.Exe" "$c/fake/Standin"; mv "$c/fake/Wrap" "$c/fake/PkZip.Exe"; chmod +x "$c/fake/PkZip.Exe"

direct_capture() { STANDIN_MB=$CAPTURE_MB "$c/fake/Standin" a "$(dos "$c/bk/Main.Zip")" >/dev/null; }
bare_pty_capture() { STANDIN_MB=$CAPTURE_MB "$c/ptyread" "$c/fake/Standin" a "$(dos "$c/bk/Main.Zip")" >/dev/null; }
headless_capture() { (cd "$c/start" && exec "$BUILD/qmbackup" </dev/null >/dev/null 2>&1); }
# On a terminal: the run inside tmux times itself; its pid is left for the
# memory sampler when $1 is set.
tty_capture() {
  rm -f "$c/tty.time" "$c/tty.pid"
  tmux kill-session -t "$S" 2>/dev/null || true
  tmux new-session -d -s "$S" -x 80 -y 25 "cd '$c/start' && t0=\$(date +%s.%N) &&
    sh -c 'echo \$\$ >\"$c/tty.pid.new\"; mv \"$c/tty.pid.new\" \"$c/tty.pid\"; exec env TERM=xterm-256color \"$BUILD/qmbackup\"';
    t1=\$(date +%s.%N); echo \"\$t1 - \$t0\" | bc -l >'$c/tty.time.new'; mv '$c/tty.time.new' '$c/tty.time'; sleep 60"
  if [ -n "${1:-}" ]; then
    until [ -s "$c/tty.pid" ]; do sleep 0.01; done
    hwm_of "$(cat "$c/tty.pid")" >"$c/tty.hwm"
  fi
  for ((i = 0; i < 6000; i++)); do [ -s "$c/tty.time" ] && break; sleep 0.05; done
  tmux kill-session -t "$S" 2>/dev/null || true
  cat "$c/tty.time"
}

best_d=; best_hl=; best_t=; best_y=
for ((n = 1; n <= ROUNDS; n++)); do
  rm -f "$c/bk/"*; d=$(timed direct_capture)
  rm -f "$c/bk/"*; y=$(timed bare_pty_capture)
  rm -f "$c/bk/"*; hl=$(timed headless_capture)
  rm -f "$c/bk/"*; t=$(tty_capture)
  best_y=$(min "$best_y" "$y"); best_d=$(min "$best_d" "$d"); best_hl=$(min "$best_hl" "$hl"); best_t=$(min "$best_t" "$t")
done
printf 'capture %d MB: stand-in to /dev/null, best of %d: %.3f s\n' "$CAPTURE_MB" "$ROUNDS" "$best_d"
printf 'capture %d MB: stand-in on a bare pseudo-terminal, best of %d: %.3f s\n' "$CAPTURE_MB" "$ROUNDS" "$best_y"
printf 'capture %d MB: backup run headless, best of %d: %.3f s\n' "$CAPTURE_MB" "$ROUNDS" "$best_hl"
printf 'capture %d MB: backup run on a terminal (tmux 80x25), best of %d: %.3f s\n' "$CAPTURE_MB" "$ROUNDS" "$best_t"
printf 'capture %d MB: headless over /dev/null: %+.2f %%\n' "$CAPTURE_MB" "$(pct "$best_hl" "$best_d")"
printf 'capture %d MB: terminal over /dev/null: %+.2f %%\n' "$CAPTURE_MB" "$(pct "$best_t" "$best_d")"
printf 'capture %d MB: bare pseudo-terminal over /dev/null: %+.2f %%\n' "$CAPTURE_MB" "$(pct "$best_y" "$best_d")"
printf 'capture %d MB: headless over bare pseudo-terminal: %+.2f %%\n' "$CAPTURE_MB" "$(pct "$best_hl" "$best_y")"
printf 'capture %d MB: terminal over bare pseudo-terminal: %+.2f %%\n' "$CAPTURE_MB" "$(pct "$best_t" "$best_y")"

# ---- 3. peak memory during the capture ---------------------------------------
rm -f "$c/bk/"*
(cd "$c/start" && exec "$BUILD/qmbackup" </dev/null >/dev/null 2>&1) &
kb=$(hwm_of $!); wait || true
printf 'peak memory of qmbackup, capture headless: %d kB\n' "$kb"
rm -f "$c/bk/"*
tty_capture sample >/dev/null
printf 'peak memory of qmbackup, capture on a terminal: %d kB\n' "$(cat "$c/tty.hwm")"
