#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# offsite_bench.sh: what the off-site step costs against rclone's copy of
# the same file alone, on loopback. Run by hand:
#   bench/offsite_bench.sh BUILD_DIR [SIZE_MB] [RUNS]
# Starts `rclone serve sftp` on 127.0.0.1 (a password made for the run, an
# rclone configuration of its own), makes one combined archive of about
# SIZE_MB (default 20) of random data, then times with hyperfine, side by
# side: `qmbackup --offsite` (copy to the temporary name, check by size and
# hash, rename, purge listing) and `rclone copyto` of the same archive;
# with STEPS=1 first the check's and the rename's rclone calls each alone.
set -euo pipefail
BUILD=$(cd "${1:?usage: bench/offsite_bench.sh BUILD_DIR [SIZE_MB] [RUNS]}" && pwd)
SIZE=${2:-20} RUNS=${3:-15}
for t in rclone hyperfine; do command -v $t >/dev/null || { echo "missing $t" >&2; exit 1; }; done
W=$(mktemp -d "${TMPDIR:-/tmp}/qmb-offsite-bench.XXXXXX")
SERVER=
cleanup() { [ -n "$SERVER" ] && kill "$SERVER" 2>/dev/null; wait 2>/dev/null; rm -rf "$W"; }
trap cleanup EXIT
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
export RCLONE_CONFIG=$W/rclone.conf XDG_CACHE_HOME=$W/cache
mkdir -p "$W/served" "$W/h/Data" "$W/h/Logs" "$W/w" "$W/b"; : >"$W/no-keys"; : >"$RCLONE_CONFIG"
pass=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
port=$((20000 + RANDOM % 40000))
rclone serve sftp "$W/served" --addr "127.0.0.1:$port" --user bench --pass "$pass" \
  --authorized-keys "$W/no-keys" >"$W/serve.log" 2>&1 &
SERVER=$!
for _ in $(seq 100); do grep -q 'listening on' "$W/serve.log" && break; sleep 0.05; done
printf '[bench]\ntype = sftp\nhost = 127.0.0.1\nport = %s\nuser = bench\npass = %s\n' "$port" "$(rclone obscure "$pass")" \
  >"$RCLONE_CONFIG"
head -c $((SIZE * 1000000)) /dev/urandom >"$W/h/Data/Big.Dat"
: >"$W/h/Logs/Sysop.Log"; echo main >"$W/h/Main.Exe"
"$BUILD/tools/mkhostcfg" --out "$W/h/Config.Qm" --data-path "$(dos "$W/h/Data")\\" --logs-path "$(dos "$W/h/Logs")\\" \
  --text-path '' --lang-path '' --menu-path '' --msgs-path '' --file-path '' >/dev/null
"$BUILD/tools/mkqmcfg" --out "$W/w/QmBackup.Cfg" --host-path "$(dos "$W/h")\\" --backup-path "$(dos "$W/b")\\" \
  --archiver-path "$(dos "$BUILD/archivers")\\" --fades 0 --days 0 --area 1=1 --area 2=1 \
  --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 >/dev/null
printf 'offsite = bench:step\n' >"$W/w/qmbackup.conf"
(cd "$W/w" && "$BUILD/qmbackup" </dev/null >"$W/first.txt" 2>&1) || { cat "$W/first.txt"; exit 1; }
echo "archive: $(stat -c %s "$W/b/QMBackup.Zip") bytes; rclone $(rclone version | head -1)"
cd "$W/w"
[ -n "${STEPS:-}" ] && hyperfine --warmup 1 --runs "$RUNS" -N \
  -n "lsjson --stat --hash" "rclone lsjson --stat --hash bench:step/QMBackup.Zip" \
  -n "hashsum sha1 (here)" "rclone hashsum sha1 $W/b/QMBackup.Zip" \
  -n "moveto" "rclone moveto bench:step/QMBackup.Zip bench:step/QMBackup.Zip" || true
hyperfine --warmup 2 --runs "$RUNS" -N \
  -n "qmbackup --offsite" "$BUILD/qmbackup --offsite" \
  -n "rclone copyto" "rclone copyto --ignore-times $W/b/QMBackup.Zip bench:plain/QMBackup.Zip"
