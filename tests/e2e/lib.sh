# SPDX-License-Identifier: MIT
# lib.sh: shared helpers of the whole-program tests. Source it after
# setting nothing; it reads the build directory from $1.
#   BUILD   the build directory (qmbackup, archivers/, tools/)
#   WORK    a fresh temporary directory, removed at exit
#   fail MSG / check COND MSG / check_eq GOT WANT MSG
#   dos PATH  the DOS form of a host path under the default map (C: = /)
#   run_qmb ROOT [NAME=value...] [args...]  the program in ROOT/start, RC
set -u
BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
QMB=$BUILD/qmbackup
MKQM=$BUILD/tools/mkqmcfg
MKHOST=$BUILD/tools/mkhostcfg
ARCH=$BUILD/archivers
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qmb-e2e.XXXXXX")
# Every tmux call of a test goes to a server of its own, named after this
# run's work directory: a user's own tmux and a second test run on the same
# machine never see these sessions, nor these session names theirs.
QMB_TMUX_SERVER=qmb-test-${WORK##*.}
tmux() { command tmux -L "$QMB_TMUX_SERVER" "$@"; }
# Run as root, some tests start the program as nobody (root passes every
# permission check). A build below a directory only root may enter (a
# clone in a mktemp -d directory) is out of nobody's reach: the program and
# its bridges are then run from a copy in the work directory.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null &&
   ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$QMB" 2>/dev/null; then
  mkdir -p "$WORK/reach" && cp -a "$QMB" "$BUILD/archivers" "$WORK/reach/" && chmod 755 "$WORK" "$WORK/reach"
  QMB=$WORK/reach/qmbackup
  ARCH=$WORK/reach/archivers
fi
_lib_cleanup() {
  command tmux -L "$QMB_TMUX_SERVER" kill-server 2>/dev/null || true
  chmod -R u+w "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap _lib_cleanup EXIT
FAILED=0
fail() { echo "FAIL: $*" >&2; FAILED=1; }
check() { if eval "$1"; then :; else fail "$2"; fi; }
check_eq() { if [ "$1" == "$2" ]; then :; else fail "$3: got [$1], want [$2]"; fi; }
# The program run headless from ROOT/start (input from /dev/null), with
# the leading NAME=value words added to its environment and the rest as its
# arguments; its exit code in RC, its output (both streams) in ROOT/out.txt.
run_qmb() {  # root [NAME=value...] [args...]
  local r=$1; shift
  local vars=()
  while [ $# -gt 0 ] && [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do vars+=("$1"); shift; done
  (cd "$r/start" && env "${vars[@]}" "$QMB" "$@" </dev/null >"$r/out.txt" 2>&1)
  RC=$?
}
finish() { if [ "$FAILED" -ne 0 ]; then echo "some checks failed"; exit 1; fi; echo "all checks passed"; exit 0; }
# faketime for the program: file times and the monotonic clock (waits,
# screen batching) stay real, and a sanitizer build accepts the preloaded
# library. -f "YYYY-MM-DD hh:mm:ss" freezes the clock there; without -f the
# clock starts there and runs. The library is preloaded directly: the
# faketime wrapper's named semaphores outlive a wrapper that is killed, and
# a later wrapper given the same process id then fails to start.
FAKETIME_LIB=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
# The environment of a faked clock, in the array FAKE_TIME_ENV, for
# `env "${FAKE_TIME_ENV[@]}" command` where a command (setpriv) must run
# before the program without the library.
fake_time_env() {  # [-f] "YYYY-MM-DD hh:mm:ss"
  local clock
  if [ "$1" = -f ]; then clock=$2; else clock="@$1"; fi
  [ -n "$FAKETIME_LIB" ] || { echo "libfaketime is needed (see scripts/install-deps)" >&2; return 1; }
  FAKE_TIME_ENV=(NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1 "FAKETIME=$clock"
    "LD_PRELOAD=$FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}"
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
}
at_fake_time() {  # [-f] "YYYY-MM-DD hh:mm:ss" command...
  fake_time_env "$@" || return 1
  if [ "$1" = -f ]; then shift 2; else shift; fi
  env "${FAKE_TIME_ENV[@]}" "$@"
}
# DOS form of a host path under the default drive map (C: is /).
dos() { local p=${1#/}; printf 'C:\\%s' "${p//\//\\}"; }
# A tmux session of 80x25 running a command, on this run's own server.
tmux_start() {  # name command...
  local name=$1; shift
  tmux new-session -d -s "$name" -x 80 -y 25 "$@"
}
tmux_screen() { tmux capture-pane -p -t "$1"; }
# Wait until the pane shows text matching a regex (up to $3 seconds, default 10).
tmux_wait_for() {
  local name=$1 re=$2 t=${3:-10} i
  for ((i = 0; i < t * 10; i++)); do
    tmux capture-pane -p -t "$name" 2>/dev/null | grep -Eq -- "$re" && return 0
    sleep 0.1
  done
  return 1
}
# A copy of the program with no bridges beside it or in a libexec tree
# above it, so that an archiver missing from Archiver Path and PATH stays
# missing. Prints the copy's path.
bare_qmb() {  # dir
  mkdir -p "$1/bare-bin" && cp "$QMB" "$1/bare-bin/qmbackup" && printf '%s' "$1/bare-bin/qmbackup"
}
# Root passes every permission check: AS_USER is set to a prefix that runs
# a command as nobody when the tests run as root (empty otherwise), and
# WORK opened for that user to reach.
plain_user() {
  AS_USER=()
  [ "$(id -u)" -eq 0 ] || return 0
  command -v setpriv >/dev/null || { echo "setpriv (util-linux) is needed when run as root"; exit 1; }
  AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$WORK"
}
# Stop early, with a clear word, when the build or an archiver is missing.
require_built() {  # [command...] also needed on PATH
  local t
  for t in "$QMB" "$MKQM" "$MKHOST" "$ARCH/PkZip.Exe"; do
    [ -x "$t" ] || { echo "missing $t (build everything first)"; exit 1; }
  done
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "$t is needed (see scripts/install-deps)"; exit 1; }
  done
}
# A small installation in one case directory: the host under h/ (Main.Exe,
# Data/Users.Dat, an empty Logs/Sysop.Log), the start directory w/ with a
# QmBackup.Cfg enabling Main and Data (more mkqmcfg options may follow and
# win), the backup directory b/.
small_site() {  # dir [mkqmcfg options...]
  local d=$1; shift
  mkdir -p "$d/h/Data" "$d/h/Logs" "$d/w" "$d/b"
  printf 'user record\r\n' >"$d/h/Data/Users.Dat"
  printf 'main program\r\n' >"$d/h/Main.Exe"
  : >"$d/h/Logs/Sysop.Log"
  "$MKHOST" --out "$d/h/Config.Qm" --data-path "$(dos "$d/h/Data")\\" --logs-path "$(dos "$d/h/Logs")\\" \
    --text-path '' --lang-path '' --menu-path '' --msgs-path '' --file-path ''
  "$MKQM" --out "$d/w/QmBackup.Cfg" --host-path "$(dos "$d/h")\\" --backup-path "$(dos "$d/b")\\" \
    --archiver-path "$(dos "$ARCH")\\" --fades 0 --days 0 \
    --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 "$@"
}
# The Debian package of this source tree, as scripts/package makes it with
# dpkg-buildpackage: DEB is its path. The ctest fixture e2e.package_build
# makes it once in $BUILD/deb for the tests that need it; a test run alone
# makes it there when it is missing. Not for sanitizer or fuzz builds:
# returns 1 (after saying so) for those.
package_deb() {
  if grep -Eq '^QMB_(SANITIZE|FUZZ):BOOL=ON' "$BUILD/CMakeCache.txt"; then
    echo "skipped: the package is tested with a plain build, not with $BUILD"; return 1
  fi
  DEB=$(ls "$BUILD"/deb/qmbackup_*.deb 2>/dev/null | head -1)
  if [ -z "$DEB" ]; then
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/package" "$BUILD/deb" >/dev/null || { fail "scripts/package failed"; return 1; }
    DEB=$(ls "$BUILD"/deb/qmbackup_*.deb 2>/dev/null | head -1)
  fi
  [ -n "$DEB" ]
}
