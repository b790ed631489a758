#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_fuzz.sh BUILD_DIR TARGET SECONDS: runs one fuzz target for a bounded
# time from a small seed corpus made here (records written by the tools of
# the same build, a few names and paths). Exits 0 when the fuzzer found
# nothing; otherwise keeps the input that failed under
# BUILD_DIR/fuzz-artifacts/ and exits 1.
#
# The fuzzer's random seed is QMB_FUZZ_SEED, 1 unless set, so that a test
# run's outcome belongs to the code and not to the luck of the draw; set
# QMB_FUZZ_SEED=0 (a seed of libFuzzer's own choosing) and give more
# seconds to search further by hand.
set -u
build=$(cd "${1:?usage: $0 BUILD_DIR TARGET SECONDS}" && pwd)
target=${2:?target}
seconds=${3:-8}
bin=$build/tests/fuzz/$target
[ -x "$bin" ] || { echo "missing $bin (build the target first)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qmbfz.XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus
mkdir -p "$corpus" "$work/tmp"

seed_records() {
  local mkqm=$build/tools/mkqmcfg mkhost=$build/tools/mkhostcfg
  [ -x "$mkqm" ] && [ -x "$mkhost" ] || { echo "missing $mkqm or $mkhost"; exit 1; }
  "$mkqm" --out "$work/cfg" --host-path 'C:\Bbs\' --backup-path 'D:\Backup dir\' --mask 2='*.Dat' \
    --extra1 'C:\Extra\' --dated 1 --days 7 >/dev/null
  "$mkhost" --out "$work/host" --data-path 'C:\Bbs\Data\' --logs-path 'C:\Bbs\Logs\' \
    --file-path 'C:\Bbs\Files\' >/dev/null
}

case $target in
  fuzz_config_file)
    seed_records
    cp "$work/cfg" "$corpus/record"
    cat "$work/cfg" "$work/host" >"$corpus/record+host"
    head -c 300 "$work/cfg" >"$corpus/short"
    ;;
  fuzz_host_config)
    seed_records
    cp "$work/host" "$corpus/record"
    head -c 900 "$work/host" >"$corpus/short"
    ;;
  fuzz_names)
    i=0
    for s in QMBackup QMB-0307 Extra Extra1 main 'a b' '-x' 'C:\Quillmar' '/tmp/' 'C:\QMBackup\' '$1F'; do
      printf '%s' "$s" >"$corpus/seed$((i++))"
    done
    ;;
  fuzz_settings)
    printf '# off-site\noffsite = nas:bbs\r\nmetrics_file=/var/lib/q.prom\n' >"$corpus/file"
    printf 'subdirectories = Main, extra2\nfull_every = 14' >"$corpus/lists"
    printf '/srv/Caf\xc3\xa9\n' >"$corpus/utf8"
    printf 'on' >"$corpus/switch"
    printf '12' >"$corpus/days"
    ;;
  fuzz_rclone_output)
    printf '[\n{"Path":"QMB-1201.Zip","Name":"QMB-1201.Zip","Size":656,"MimeType":"application/zip","ModTime":"2026-12-01T02:00:00Z","IsDir":false}\n]\n' >"$corpus/listing"
    printf '{\n\t"Name": "Qmb.New.Zip",\n\t"Size": 3,\n\t"ModTime": "2026-12-25T07:11:15.5+01:00",\n\t"Hashes": {"md5": "656ba4cedf7e107dd55a30b87fbb7e64"}\n}\n' >"$corpus/stat"
    printf '656ba4cedf7e107dd55a30b87fbb7e64  a.zip\n' >"$corpus/hash"
    printf 'ERROR : sftp://qmb:pw@127.0.0.1:22/x: pass="a b" secret_access_key=K token={"a":{"b":1}}' >"$corpus/log"
    ;;
  *) echo "unknown target $target"; exit 1 ;;
esac

# The targets make their scratch directories under TMPDIR, removed with
# this script's own.
TMPDIR=$work/tmp ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$bin" -seed="${QMB_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=8000 \
  -artifact_prefix="$work/" -print_final_stats=1 "$corpus" >"$work/log" 2>&1
rc=$?
tail -n 15 "$work/log"
if [ $rc -ne 0 ] || ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* >/dev/null 2>&1; then
  mkdir -p "$build/fuzz-artifacts"
  for a in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [ -e "$a" ] && cp "$a" "$build/fuzz-artifacts/$target-${a##*/}" &&
      echo "failing input kept as $build/fuzz-artifacts/$target-${a##*/}"
  done
  grep -m 20 -E 'ERROR|property failed|runtime error|SUMMARY' "$work/log"
  echo "$target: the fuzzer found a fault"
  exit 1
fi
echo "$target: nothing found in $seconds s"
