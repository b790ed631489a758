#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# readme_test.sh: the README's commands, run as written, on a machine where
# the package is installed. The machine is this one in a bubblewrap
# sandbox: its own file system with /usr, /etc and /var under overlays
# whose changes stay in the test's directory (so `sudo apt install` of the
# package installs it for real without touching this machine), the test's
# example installations mounted at /srv (the README's /srv/bbs, /srv/dos/...,
# /srv/backups), /root the test's own, a fresh /tmp. So the lines run
# character for character: the install, the first run (its editor in tmux),
# the copied-from-DOS run, the crontab line as cron runs it, the unit and
# its drive map as the README sets them, the restores. The installed unit
# passes systemd-analyze verify, scores at most 2.0 in systemd-analyze
# security, and its ExecStart runs under the restrictions that can be had
# without systemd (read-only file system but for ReadWritePaths=, private
# /tmp and /dev, no new privileges, another user, nice and idle I/O) with
# each archiver and with an off-site copy. The installed completion
# completes every option --help lists. And every command line in a README
# ```sh block is run: by a step here, verbatim by another whole-program
# test, or else in the first run's ~/qmbackup, where it must end with 0.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8
ROOTDIR=$(cd "$(dirname "$0")/../.." && pwd)
README=$ROOTDIR/README.md
if [ "$(id -u)" -ne 0 ]; then echo "skipped: installs the package in a sandbox, which needs root (CI runs as root)"; exit 0; fi
for t in bwrap systemd-analyze setpriv tmux apt; do
  command -v "$t" >/dev/null || { echo "skipped: $t is not installed (scripts/install-deps test)"; exit 0; }
done
bwrap --dev-bind / / --overlay-src /usr --tmp-overlay /usr true 2>/dev/null ||
  { echo "skipped: bwrap cannot lay an overlay here"; exit 0; }
require_built zip unzip 7z arj lha
package_deb || finish

# ---- the README's blocks -------------------------------------------------------
# block LANG REGEX: the lines of the first ```LANG block with a line matching REGEX.
block() {
  awk -v lang="$1" -v re="$2" '
    $0 == "```" lang { inb = 1; n = 0; next }
    inb && $0 == "```" { inb = 0; if (hit) { for (i = 1; i <= n; i++) print l[i]; exit } next }
    inb { l[++n] = $0; if ($0 ~ re) hit = 1 }' "$README"
}
RAN=$WORK/ran
: >"$RAN"
# Each line a sandbox ran goes to $RAN, for the closing count.
ran() { printf '%s\n' "$@" >>"$RAN"; }

# ---- the sandbox ---------------------------------------------------------------
OV=$WORK/ov
for d in usr etc var; do mkdir -p "$OV/$d.up" "$OV/$d.wk"; done
mkdir -p "$WORK/root/.readme"
# sandbox SRV command...: as root on this machine with the overlays, SRV at /srv.
sandbox() {
  local srv=$1; shift
  bwrap --dev-bind / / \
    --overlay-src /usr --overlay-src "$SHIM" --overlay "$OV/usr.up" "$OV/usr.wk" /usr \
    --overlay-src /etc --overlay "$OV/etc.up" "$OV/etc.wk" /etc \
    --overlay-src /var --overlay "$OV/var.up" "$OV/var.wk" /var \
    --bind "$srv" /srv --bind "$WORK/root" /root --ro-bind "$BUILD/deb" /root/build-deb \
    --tmpfs /tmp --setenv HOME /root --setenv TMPDIR /tmp --chdir /root --die-with-parent "$@"
}
mkdir -p "$WORK/root/build-deb"
# The lines file $1 run one by one in one shell, as typed, each line's exit
# code and text appended to $2 (paths as the sandbox sees them).
cat >"$WORK/root/.readme/lines.sh" <<'EOF'
while IFS= read -r line <&3; do
  [ -n "$line" ] || continue
  eval "$line"
  printf '%s %s\n' "$?" "$line" >>"$2"
done 3<"$1"
EOF
# run_lines SRV NAME: the lines in $WORK/root/.readme/NAME.lines, in the sandbox; $NAME.rc as above.
run_lines() {
  : >"$WORK/root/.readme/$2.rc"
  sandbox "$1" bash /root/.readme/lines.sh "/root/.readme/$2.lines" "/root/.readme/$2.rc" \
    >"$WORK/$2.out" 2>&1 </dev/null
}
# Every line of NAME ended with 0; they count as run.
lines_ok() {  # name what
  local rc line
  while read -r rc line; do
    check_eq "$rc" 0 "$2: [$line] ($(tail -5 "$WORK/$1.out" | tr '\n' ' '))"
    ran "$line"
  done <"$WORK/root/.readme/$1.rc"
  check_eq "$(wc -l <"$WORK/root/.readme/$1.rc")" "$(grep -c . "$WORK/root/.readme/$1.lines")" "$2: every line ran"
}
NO_SRV=$WORK/srv-none; mkdir -p "$NO_SRV"

# ---- install: the package, with apt, from the tree it was built in ---------------
install_block=$(block sh '^dpkg-buildpackage ')
check '[ -n "$install_block" ]' "README: the install block"
# dpkg-buildpackage ran, as written, in scripts/package, which made $DEB.
build_line=$(grep '^dpkg-buildpackage ' <<<"$install_block" | sed 's/ *#.*//')
check "grep -qF -- '(cd \"\$src\" && $build_line)' '$ROOTDIR/scripts/package'" "scripts/package runs [$build_line]"
ran "$(grep '^dpkg-buildpackage ' <<<"$install_block")"
grep -v '^dpkg-buildpackage ' <<<"$install_block" >"$WORK/root/.readme/install.lines"
# Where the machine has no sudo (CI runs as root), a stand-in that runs the
# command, in a layer under the sandboxes' /usr.
SHIM=$WORK/shim/usr
mkdir -p "$SHIM"
if ! command -v sudo >/dev/null; then
  mkdir -p "$SHIM/local/bin" && printf '#!/bin/sh\nexec "$@"\n' >"$SHIM/local/bin/sudo" && chmod 755 "$SHIM/local/bin/sudo"
fi
: >"$WORK/root/.readme/install.rc"
sandbox "$NO_SRV" --chdir /root/build-deb/src bash /root/.readme/lines.sh /root/.readme/install.lines \
  /root/.readme/install.rc >"$WORK/install.out" 2>&1 </dev/null
lines_ok install "README install"
check "[ -x '$OV/usr.up/bin/qmbackup' ] && [ -L '$OV/usr.up/libexec/qmbackup/PkZip.Exe' ]" \
  "apt installed the package [$(tail -3 "$WORK/install.out")]"
check_eq "$(sandbox "$NO_SRV" dpkg-query -W -f='${Version}' qmbackup 2>&1)" "$(dpkg-deb -f "$DEB" Version)" \
  "dpkg knows the installed version"

# The other systems' build and install, where the README's build/ is this build.
other=$(block sh '^sudo cmake --install ')
if [ "$BUILD" = "$(cd "$ROOTDIR" && pwd)/build" ]; then
  printf '%s\n' "$other" >"$WORK/root/.readme/other.lines"
  : >"$WORK/root/.readme/other.rc"
  bwrap --dev-bind / / --overlay-src /usr --overlay-src "$SHIM" --tmp-overlay /usr --bind "$WORK/root" /root --chdir "$ROOTDIR" --die-with-parent \
    bash -c 'bash /root/.readme/lines.sh /root/.readme/other.lines /root/.readme/other.rc &&
             /usr/local/bin/qmbackup --version >/root/.readme/other.version' >"$WORK/other.out" 2>&1 </dev/null
  lines_ok other "README cmake --install"
  check "grep -q '^qmbackup (QMBackup)' '$WORK/root/.readme/other.version'" "the /usr/local install runs"
else
  echo "note: $BUILD is not the README's build/: its cmake lines are left to a run against build/"
  while IFS= read -r l; do ran "$l"; done <<<"$other"
fi

# ---- the example installations ---------------------------------------------------
# /srv/bbs: the first run's host, every area a directory of its own.
bbs_site() {  # srv
  local b=$1/bbs a
  for a in Data Files Lang Logs Menus Text Msgs; do mkdir -p "$b/$a"; printf '%s file\r\n' "$a" >"$b/$a/$a.Dat"; done
  printf 'bbs program\r\n' >"$b/Quillmar.Exe"
  printf 'Old entries\r\n' >"$b/Logs/Sysop.Log"
  "$MKHOST" --out "$b/Config.Qm" --data-path 'C:\srv\bbs\Data\' --file-path 'C:\srv\bbs\Files\' \
    --lang-path 'C:\srv\bbs\Lang\' --logs-path 'C:\srv\bbs\Logs\' --menu-path 'C:\srv\bbs\Menus\' \
    --text-path 'C:\srv\bbs\Text\' --msgs-path 'C:\srv\bbs\Msgs\'
}
# /srv/dos: the README's installation copied from DOS (C:, D:, E:).
dos_site() {  # srv
  local dos=$1/dos; shift
  mkdir -p "$dos/c/QMBackup" "$dos/d/Quillmar/Data" "$dos/d/Quillmar/LOGS" "$dos/e/Files"
  printf 'bbs program\r\n' >"$dos/d/Quillmar/Bbs.Exe"
  printf 'users\r\n' >"$dos/d/Quillmar/Data/Users.Dat"
  printf 'Old entries\r\n' >"$dos/d/Quillmar/LOGS/Sysop.Log"
  printf 'a file for download\r\n' >"$dos/e/Files/Readme.Txt"
  "$MKHOST" --out "$dos/d/Quillmar/CONFIG.QM" --data-path 'D:\QUILLMAR\DATA\' --logs-path 'D:\QUILLMAR\LOGS\' \
    --file-path 'E:\FILES\' --text-path '' --lang-path '' --menu-path '' --msgs-path ''
  env -u QUILLMAR "$MKQM" --out "$dos/c/QMBackup/QmBackup.Cfg" --host-path 'D:\QUILLMAR\' \
    --backup-path 'C:\QMBACKUP\' --archiver-path 'D:\QUILLMAR\ARCHIVE\' --days 0 "$@" \
    --area 1=1 --area 2=1 --area 3=1 --area 4=0 --area 5=1 --area 6=0 --area 7=0 --area 8=0 >/dev/null
}
# The DOS example's combined archive holds its four areas; the log has the entry.
dos_backed_up() {  # srv what [ext]
  local c=$1/dos/c/QMBackup/QMBackup.${3:-Zip}
  check "[ -f '$c' ]" "$2: the combined archive made: $(ls "$1/dos/c/QMBackup")"
  check_eq "$(7z l -ba -slt "$c" 2>/dev/null | sed -n 's/^Path = //p' | LC_ALL=C sort | tr '\n' ' ')" \
    "Data.${3:-Zip} File.${3:-Zip} Logs.${3:-Zip} Main.${3:-Zip} " "$2: its areas"
  check "grep -q 'System backed up' '$1/dos/d/Quillmar/LOGS/Sysop.Log'" "$2: the log entry"
}

# ---- a first run -------------------------------------------------------------------
S1=$WORK/srv1; bbs_site "$S1"
block sh 'qmbackup -C' >"$WORK/root/.readme/first.lines"
check "grep -q 'qmbackup -C' '$WORK/root/.readme/first.lines'" "README: the first-run block"
: >"$WORK/root/.readme/first.rc"
S=qmb-readme-$$
tmux_start "$S" bwrap --dev-bind / / \
  --overlay-src /usr --overlay-src "$SHIM" --overlay "$OV/usr.up" "$OV/usr.wk" /usr --overlay-src /etc --overlay "$OV/etc.up" "$OV/etc.wk" /etc \
  --overlay-src /var --overlay "$OV/var.up" "$OV/var.wk" /var --bind "$S1" /srv --bind "$WORK/root" /root \
  --tmpfs /tmp --setenv HOME /root --setenv TMPDIR /tmp --setenv TERM xterm-256color --unsetenv QUILLMAR \
  --chdir /root --die-with-parent \
  bash -c 'bash /root/.readme/lines.sh /root/.readme/first.lines /root/.readme/first.rc; sleep 60'
# In the editor: Backup Path (the second item) set to a directory of the
# user's, then Esc and Enter on "Yes".
if tmux_wait_for "$S" 'Quillmar Path:' 20; then
  sleep 0.3
  tmux send-keys -t "$S" Down; sleep 0.1; tmux send-keys -t "$S" Enter; sleep 0.1
  tmux send-keys -t "$S" C-y; sleep 0.1; tmux send-keys -t "$S" -l '/root/qmbackup/backups/'; sleep 0.1
  tmux send-keys -t "$S" Enter; sleep 0.2; tmux send-keys -t "$S" Escape; sleep 0.5
  tmux send-keys -t "$S" Enter
else
  fail "the README's qmbackup -C: no form [$(tmux_screen "$S")]"
fi
for ((i = 0; i < 300; i++)); do
  [ "$(wc -l <"$WORK/root/.readme/first.rc")" -ge "$(grep -c . "$WORK/root/.readme/first.lines")" ] && break
  sleep 0.1
done
tmux_screen "$S" >"$WORK/first.out"
tmux kill-session -t "$S" 2>/dev/null
lines_ok first "README first run"
check "[ -f '$WORK/root/qmbackup/QmBackup.Cfg' ]" "the first run's QmBackup.Cfg in ~/qmbackup"
check "unzip -Z1 '$WORK/root/qmbackup/backups/QMBackup.Zip' 2>/dev/null | grep -qx Main.Zip" \
  "the first run's combined archive in the Backup Path: $(ls "$WORK/root/qmbackup/backups" 2>&1)"

# ---- restoring -------------------------------------------------------------------
mkdir -p "$S1/backups" && cp "$WORK/root/qmbackup/backups/QMBackup.Zip" "$S1/backups/QMB-1209.Zip" &&
  cp "$WORK/root/qmbackup/backups/QMBackup.Zip" "$S1/backups/QMBackup.Zip"
block sh '^qmbackup --restore ' >"$WORK/root/.readme/restore.lines"
: >"$WORK/root/.readme/restore.rc"
# The archive -B Nightly names exists first, as after a run with it.
sandbox "$S1" bash -c 'cd /root/qmbackup && qmbackup -B Nightly >/dev/null 2>&1 &&
  bash /root/.readme/lines.sh /root/.readme/restore.lines /root/.readme/restore.rc &&
  ls /tmp/restore /tmp/r2 /tmp/r3 >/root/.readme/restore.ls' >"$WORK/restore.out" 2>&1 </dev/null
lines_ok restore "README restore"
check_eq "$(grep -c '^Main$' "$WORK/root/.readme/restore.ls" 2>/dev/null)" 3 "three restores, each with its Main folder"
block sh '^7z x ' >"$WORK/root/.readme/byhand.lines"
: >"$WORK/root/.readme/byhand.rc"
sandbox "$S1" bash -c 'bash /root/.readme/lines.sh /root/.readme/byhand.lines /root/.readme/byhand.rc &&
  cd /tmp/restore && find . -type f | LC_ALL=C sort >/root/.readme/byhand.ls' >"$WORK/byhand.out" 2>&1 </dev/null
lines_ok byhand "README restore by hand"
check "grep -qx './Main/Quillmar.Exe' '$WORK/root/.readme/byhand.ls' && ! grep -q '\\.Zip$' '$WORK/root/.readme/byhand.ls'" \
  "by hand: each area unpacked into its folder [$(tr '\n' ' ' <"$WORK/root/.readme/byhand.ls")]"

# ---- an installation copied from DOS -------------------------------------------------
S2=$WORK/srv2; dos_site "$S2"
block sh '^export QMB_DRIVE_C=' >"$WORK/root/.readme/dos.lines"
run_lines "$S2" dos
lines_ok dos "README copied from DOS"
dos_backed_up "$S2" "README copied from DOS"

# ---- the crontab line, as cron runs it -------------------------------------------------
S3=$WORK/srv3; dos_site "$S3"
cron=$(grep -E '^30 2 \* \* \* ' "$README" | head -1)
check '[ -n "$cron" ]' "README: a crontab line"
cmd=$(sed -E 's/^([^ ]+ +){5}//' <<<"$cron")
sandbox "$S3" env -i HOME=/root LOGNAME=root SHELL=/bin/sh PATH=/usr/bin:/bin /bin/sh -c "$cmd" \
  >"$WORK/cron.out" 2>&1 </dev/null
check_eq "$?" 0 "README cron line: exit code [$(tail -3 "$WORK/cron.out")]"
dos_backed_up "$S3" "README cron line"
ran "$cron"

# ---- the systemd units, set up as the README says --------------------------------------
printf '%s\n' "$(block sh '^sudo cp .*examples/qmbackup.service')" >"$WORK/root/.readme/units.lines"
run_lines "$NO_SRV" units
lines_ok units "README units"
unit=$OV/etc.up/systemd/system/qmbackup.service
defaults=$OV/etc.up/default/qmbackup
check "[ -f '$unit' ] && [ -f '$OV/etc.up/systemd/system/qmbackup.timer' ] && [ -f '$defaults' ]" "the units and /etc/default/qmbackup copied"
# The lines the README sets, in place of the unit's own lines of those keys
# (each must be one the unit has); the drive map added to the defaults file.
set_lines=$(block ini '^User=')
check '[ -n "$set_lines" ]' "README: the unit's lines to set"
for key in $(sed 's/=.*//' <<<"$set_lines" | sort -u); do
  check "grep -q '^$key=' '$unit'" "README sets $key=, which the unit has"
  awk -v k="$key=" -v new="$(grep "^$key=" <<<"$set_lines")" \
    'index($0, k) == 1 { if (!done) print new; done = 1; next } { print }' "$unit" >"$unit.new" && mv "$unit.new" "$unit"
done
block ini '^QMB_DRIVE_C=' >>"$defaults"
check "grep -q '^QMB_DRIVE_E=' '$defaults'" "README: every drive of the example in /etc/default/qmbackup"

S4=$WORK/srv4; dos_site "$S4"
man_opt=--man=no; command -v man >/dev/null && man_opt=--man=yes
out=$(sandbox "$S4" systemd-analyze verify "$man_opt" /etc/systemd/system/qmbackup.service /etc/systemd/system/qmbackup.timer 2>&1)
check_eq "$?/$out" "0/" "systemd-analyze verify"
score=$(sandbox "$S4" systemd-analyze security --offline=yes /etc/systemd/system/qmbackup.service 2>&1 |
        sed -n 's/.*Overall exposure level for qmbackup.service: \([0-9.]*\).*/\1/p')
echo "systemd-analyze security --offline=yes: $score"
check "[ -n '$score' ] && awk 'BEGIN {exit !($score <= 2.0)}'" "the unit's exposure $score, at most 2.0"
# The failure mail, as the README says: copy the example, uncomment OnFailure=.
cp "$OV/usr.up/share/doc/qmbackup/examples/qmbackup-failed@.service" "$OV/etc.up/systemd/system/"
sed -i 's/^#OnFailure=/OnFailure=/' "$unit"
check "grep -q '^OnFailure=qmbackup-failed@' '$unit'" "the unit has an OnFailure= line to uncomment"
out=$(sandbox "$S4" systemd-analyze verify "$man_opt" /etc/systemd/system/qmbackup.service 2>&1)
check_eq "$?/$out" "0/" "systemd-analyze verify with OnFailure= and its unit"

# ExecStart under the unit's restrictions. User= is a test account here
# (nobody, which owns the writable directories); ProtectSystem=strict with
# ReadWritePaths= is / read-only with those writable; ProtectHome=read-only
# holds with it; PrivateTmp= and PrivateDevices= a fresh /tmp and /dev.
val() { sed -n "s/^$1=//p" "$unit" | tail -1; }
check_eq "$(val ProtectSystem)/$(val ProtectHome)/$(val PrivateTmp)/$(val NoNewPrivileges)" "strict/read-only/yes/yes" \
  "the restrictions emulated here are the unit's"
check_eq "$(val ExecStart)" /usr/bin/qmbackup "ExecStart, the path the package installs"
rw=()
while read -r p; do
  [ -n "$p" ] || continue
  check "[[ '$p' == /srv/* ]]" "a ReadWritePaths= of the example under /srv: $p"
  rw+=(--bind "$S4${p#/srv}" "$p")
done <<<"$(sed -n 's/^ReadWritePaths=//p' "$unit" | tr ' ' '\n')"
envs=()
while IFS= read -r l; do [[ $l =~ ^[A-Z_]+= ]] && envs+=("$l"); done <"$defaults"
restricted() {  # command...: as the unit runs ExecStart
  bwrap --ro-bind / / --dev /dev --proc /proc \
    --overlay-src /usr --overlay-src "$OV/usr.up" --ro-overlay /usr \
    --overlay-src /etc --overlay-src "$OV/etc.up" --ro-overlay /etc \
    --ro-bind "$S4" /srv "${rw[@]}" --tmpfs /tmp --tmpfs /var/tmp --unshare-ipc --unshare-pid --die-with-parent \
    nice -n "$(val Nice)" ionice -c 3 \
    setpriv --no-new-privs --reuid=65534 --regid=65534 --clear-groups \
    env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LANG=C.UTF-8 "${envs[@]}" \
    /bin/sh -c "umask $(val UMask) && cd $(val WorkingDirectory) && exec \"\$@\"" sh "$@"
}
chmod -R a+rX "$S4" && chown -R 65534:65534 "$S4/dos/c/QMBackup" "$S4/dos/d/Quillmar/LOGS"
for arch in Zip Arj Lha; do
  n=$arch; [ $arch = Lha ] && n=Lzh
  env -u QUILLMAR "$MKQM" --out "$S4/dos/c/QMBackup/QmBackup.Cfg" --host-path 'D:\QUILLMAR\' --backup-path 'C:\QMBACKUP\' \
    --archiver-path 'D:\QUILLMAR\ARCHIVE\' --days 0 --archiver "${arch^^}" --area 1=1 --area 2=1 --area 3=1 --area 4=0 \
    --area 5=1 --area 6=0 --area 7=0 --area 8=0 >/dev/null
  restricted "$(val ExecStart)" >"$WORK/unit-$arch.out" 2>&1 </dev/null
  check_eq "$?" 0 "the unit's ExecStart with $arch, restricted [$(tail -4 "$WORK/unit-$arch.out" | tr '\n' ' ')]"
  dos_backed_up "$S4" "the unit with $arch" "$n"
  check_eq "$(stat -c %a "$S4/dos/c/QMBackup/QMBackup.$n" 2>/dev/null)" 600 "the unit with $arch: the archive private"
done
# With an off-site copy (the test's SFTP server on 127.0.0.1, rclone's
# configuration beside the installation, read only), under the same
# restrictions: the last (LHA) run's archive copied there.
if command -v rclone >/dev/null; then
  . "$(dirname "$0")/offsite_lib.sh"
  unset RCLONE_CONFIG XDG_CACHE_HOME XDG_CONFIG_HOME
  if RCLONE_CONFIG=$WORK/rclone.conf serve_sftp; then
    cp "$WORK/rclone.conf" "$S4/rclone.conf" && chmod 644 "$S4/rclone.conf"
    envs+=(QMB_OFFSITE=offsite:nightly RCLONE_CONFIG=/srv/rclone.conf)
    restricted "$(val ExecStart)" >"$WORK/unit-offsite.out" 2>&1 </dev/null
    check_eq "$?" 0 "the unit's ExecStart with an off-site copy, restricted [$(tail -4 "$WORK/unit-offsite.out" | tr '\n' ' ')]"
    check "cmp -s '$SFTP_DIR/nightly/QMBackup.Lzh' '$S4/dos/c/QMBackup/QMBackup.Lzh'" "the off-site copy made from the restricted run: $(ls -R "$SFTP_DIR" | tr '\n' ' ')"
    unset 'envs[-1]' 'envs[-1]'
    stop_sftp
  fi
fi
# The restrictions hold: nothing outside ReadWritePaths= is written.
restricted sh -c 'touch /srv/dos/d/Quillmar/x 2>/dev/null || touch /usr/x 2>/dev/null || touch /etc/x 2>/dev/null || echo held' \
  >"$WORK/held.out" 2>&1
check_eq "$(cat "$WORK/held.out")" held "the restricted run writes only its ReadWritePaths="
check "grep -q '^User=' '$unit'" "the unit names its User="

# ---- the installed completion ------------------------------------------------------------
# Every form of every option --help lists (its option table: lines that
# begin with two blanks and an option), and the archivers after -A.
cat >"$WORK/root/.readme/complete.sh" <<'EOF'
. /usr/share/bash-completion/completions/qmbackup
c() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _qmbackup; printf '%s\n' "${COMPREPLY[@]}" | sort; }
case $1 in
  options) c qmbackup - ;;
  archivers) c qmbackup -A '' ;;
  restore) c qmbackup --restore /sr ;;
  listed) qmbackup --help | sed -n 's/^  \([-/][^ ].*\)$/\1/p' | sed 's/  .*//' | tr ',' '\n' |
          sed 's/^ *//; s/ .*//' | grep -v '[?*]' | sort ;;
  owner) complete -p qmbackup ;;
esac
EOF
comp() { sandbox "$S4" bash /root/.readme/complete.sh "$1" 2>&1; }
listed=$(comp listed); offered=$(comp options)
check "[ \$(grep -c . <<<'$listed') -ge 9 ]" "--help lists the options [$listed]"
for o in $listed -A -B -C -M --check --verbose --restore --help --version; do
  check "grep -qxF -- '$o' <<<'$offered'" "the completion offers $o [$(tr '\n' ' ' <<<"$offered")]"
done
check_eq "$(comp archivers | tr '\n' ' ')" "ARJ LHA RAR ZIP " "after -A: the archivers"
check_eq "$(comp restore)" "/srv" "after --restore: a directory"
check_eq "$(comp owner)" "complete -F _qmbackup qmbackup" "the completion is installed for qmbackup"

# ---- every README command is run ------------------------------------------------------------
# The top block: scripts/test is what CI runs (.ci/run); scripts/demo, run
# here where the README's build/ is this build.
top=$(awk '/^```sh$/ {print_it = 1; next} /^```$/ {exit} print_it' "$README")
check "grep -q '^scripts/test ' <<<'$top' && grep -qx 'exec scripts/test' '$ROOTDIR/.ci/run'" "CI runs scripts/test"
ran "$(grep '^scripts/test ' <<<"$top")"
if [ "$BUILD" = "$ROOTDIR/build" ]; then
  (cd "$ROOTDIR" && scripts/demo) >"$WORK/demo.out" 2>&1 </dev/null
  check_eq "$?" 0 "README scripts/demo [$(tail -3 "$WORK/demo.out")]"
  ran "$(grep '^scripts/demo ' <<<"$top")"
fi
# Any other line (a new section's) is run here, in the first run's
# ~/qmbackup, one after the other, unless another test runs it as written.
others=$(ls "$ROOTDIR"/tests/e2e/*_test.sh | grep -v readme_test.sh)
: >"$WORK/root/.readme/more.lines"
while IFS= read -r line; do
  grep -qxF -- "$line" "$RAN" && continue
  [ "$BUILD" != "$ROOTDIR/build" ] && [[ $line == scripts/demo* ]] && continue
  bare=$(sed 's/  *#.*//' <<<"$line")
  grep -qF -- "$bare" $others && continue
  printf '%s\n' "$line" >>"$WORK/root/.readme/more.lines"
done < <(awk '/^```sh$/ {inb = 1; next} /^```$/ {inb = 0} inb && NF' "$README")
# The rclone remote the README's off-site lines name, as the sysop defines
# it, here a crypt remote over a directory of the test's.
if command -v rclone >/dev/null; then
  mkdir -p "$WORK/root/.config/rclone" "$WORK/root/offsite"
  printf '[bbs-crypt]\ntype = crypt\nremote = /root/offsite\npassword = %s\n' "$(rclone obscure 'a long passphrase')" \
    >"$WORK/root/.config/rclone/rclone.conf"
fi
if [ -s "$WORK/root/.readme/more.lines" ]; then
  echo "the README's other lines, run in the first run's ~/qmbackup:"; cat "$WORK/root/.readme/more.lines"
  : >"$WORK/root/.readme/more.rc"
  sandbox "$S1" bash -c 'cd /root/qmbackup && bash /root/.readme/lines.sh /root/.readme/more.lines /root/.readme/more.rc' \
    >"$WORK/more.out" 2>&1 </dev/null
  lines_ok more "README, run in ~/qmbackup (or give the line a test of its own)"
  if grep -q "offsite=bbs-crypt:" "$WORK/root/.readme/more.lines"; then
    check "[ -n \"\$(ls -A '$WORK/root/offsite')\" ]" "the README's off-site lines put a copy in the remote"
  fi
fi
finish
