# SPDX-License-Identifier: MIT
# offsite_lib.sh: a real SFTP server for the off-site tests, on 127.0.0.1
# only: `rclone serve sftp` over a directory of the test's own, a user and
# a password made for this run, and an rclone configuration of the test's
# own (RCLONE_CONFIG in the work directory) whose remote "offsite" reaches
# it, the password obscured as rclone keeps it. Source after lib.sh.
#   serve_sftp [--read-only]   start (or restart) the server on a free port
#   stop_sftp                  stop it (also at exit)
#   SFTP_DIR  the directory the server serves (what the remote holds)
#   SFTP_PASS the password (grep outputs for it: it must be in none)
SFTP_DIR=$WORK/sftp-root
SFTP_USER=qmb-offsite
SFTP_PASS=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
SFTP_PID=
SFTP_PORT=
export RCLONE_CONFIG=$WORK/rclone.conf
# The server's host keys and rclone's cache stay in the work directory.
export XDG_CACHE_HOME=$WORK/cache XDG_CONFIG_HOME=$WORK/config
mkdir -p "$SFTP_DIR" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"
: >"$WORK/no-keys"
: >"$RCLONE_CONFIG"
stop_sftp() {
  [ -n "$SFTP_PID" ] || return 0
  kill "$SFTP_PID" 2>/dev/null
  wait "$SFTP_PID" 2>/dev/null
  SFTP_PID=
}
_offsite_cleanup() { stop_sftp; _lib_cleanup; }
trap _offsite_cleanup EXIT
# A random high port; another is tried when it is taken.
serve_sftp() {  # [--read-only]
  local try i
  stop_sftp
  for try in 1 2 3 4 5 6 7 8; do
    SFTP_PORT=$((20000 + RANDOM % 40000))
    : >"$WORK/sftp.log"
    rclone serve sftp "$SFTP_DIR" --addr "127.0.0.1:$SFTP_PORT" --user "$SFTP_USER" --pass "$SFTP_PASS" \
      --authorized-keys "$WORK/no-keys" "$@" >>"$WORK/sftp.log" 2>&1 &
    SFTP_PID=$!
    for ((i = 0; i < 100; i++)); do
      grep -q 'listening on' "$WORK/sftp.log" && break
      kill -0 "$SFTP_PID" 2>/dev/null || break
      sleep 0.05
    done
    if grep -q 'listening on' "$WORK/sftp.log"; then
      printf '[offsite]\ntype = sftp\nhost = 127.0.0.1\nport = %s\nuser = %s\npass = %s\n' \
        "$SFTP_PORT" "$SFTP_USER" "$(rclone obscure "$SFTP_PASS")" >"$RCLONE_CONFIG"
      return 0
    fi
    stop_sftp
  done
  echo "rclone serve sftp did not start:" >&2; cat "$WORK/sftp.log" >&2
  return 1
}
