#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# config_lines_test.sh: --show-config and --set against the editor. The
# same field values typed into the editor (-C, in tmux) and given to --set
# make byte-equal QmBackup.Cfg files; --set without a QmBackup.Cfg starts
# from the editor's defaults; every refusal leaves both files as they were;
# qmbackup.conf keeps its comments and order; a QMB_ variable wins over the
# file; the man page lists every key --show-config prints; the README's
# "Configuring from scripts" commands run as written.
. "$(dirname "$0")/lib.sh" "$1"

command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
[ -x "$QMB" ] || { echo "missing $QMB (build it first)"; exit 1; }
SRC=$(dirname "$0")/../..

qmb() { (cd "$D" && env -u QUILLMAR "$@" "$QMB" "${ARGS[@]}" >"$D/out" 2>"$D/err" </dev/null); RC=$?; }
set_in() {  # dir NAME=VALUE...
  D=$1; shift; ARGS=(--set "$@"); qmb
}
show_in() {  # dir [env assignments...]
  D=$1; shift; ARGS=(--show-config); qmb "$@"
}

# --- the editor and --set give the same bytes ------------------------------
ed=$WORK/editor; mkdir -p "$ed"
S=qmb-cfglines-$$
tmux_start "$S" "cd '$ed' && env -u QUILLMAR -u COLORTERM TERM=xterm-256color '$QMB' -C; echo EXIT=\$?; sleep 30"
tmux_wait_for "$S" 'Quillmar Path:' 10 || fail "the form did not appear"
keys() { tmux send-keys -t "$S" "$@"; sleep 0.05; }
typed() { tmux send-keys -t "$S" -l "$1"; sleep 0.05; }
keys Enter; keys C-y; typed 'D:\BBS'; keys Enter               # Quillmar Path
keys Down; keys Enter; keys C-y; typed '/srv/backups'; keys Enter  # Backup Path
keys Down Down; keys Space; keys Space                         # Archiver: Lha
keys Down; keys Space                                          # Dated Backups on
keys Right; keys Enter; typed '12'; keys Enter                 # Days to Keep 012
keys Left Down Down Down; keys Space                           # Backup Data off
keys Right; keys Enter; keys C-y; typed '*.DAT'; keys Enter    # its mask
tmux send-keys -t "$S" Escape; sleep 0.4; keys Enter
tmux_wait_for "$S" 'EXIT=0' 10 || fail "the editor did not save: $(tmux_screen "$S")"
tmux kill-session -t "$S" 2>/dev/null

d=$WORK/set; mkdir -p "$d"
set_in "$d" 'Quillmar Path=D:\BBS' 'backup path = /srv/backups' 'Archiver=lha' 'Dated Backups=on' \
  'Days to Keep=12' 'Backup Data=off' 'Data Mask=*.DAT'
check_eq "$RC" 0 "--set without QmBackup.Cfg: exit code [$(cat "$d/err")]"
check_eq "$(cat "$d/out")" 'Quillmar Path = D:\BBS\
Backup Path = /srv/backups\
Archiver = Lha
Dated Backups = on
Days to Keep = 12
Backup Data = off
Data Mask = *.DAT' "--set prints what it stored"
check "cmp '$ed/QmBackup.Cfg' '$d/QmBackup.Cfg'" "--set and the editor: the same values, the same 522 bytes"
check '[ ! -e "$d/qmbackup.conf" ]' "--set of record fields alone makes no qmbackup.conf"

# Setting a field to the value it holds changes no byte.
cp "$ed/QmBackup.Cfg" "$WORK/editor.cfg"
set_in "$ed" 'Days to Keep=12' 'Backup Path=/srv/backups\'
check "cmp '$WORK/editor.cfg' '$ed/QmBackup.Cfg'" "--set of the values held leaves the editor's file as it was"

# --show-config reads them back, by the same names.
show_in "$d"
check_eq "$RC" 0 "--show-config: exit code [$(cat "$d/err")]"
check_eq "$(cat "$d/out")" 'Config Revision = 14
Quillmar Path = D:\BBS\
Backup Path = /srv/backups\
Archiver Path = C:\Quillmar\Archive\
Archiver = Lha
Dated Backups = on
Screen Fades = on
Backup Main = on
Backup Data = off
Backup File = on
Backup Lang = on
Backup Logs = on
Backup Menu = on
Backup Text = on
Backup Msgs = on
Extra Path 1 = 
Extra Path 2 = 
Days to Keep = 12
Main Mask = *.*
Data Mask = *.DAT
File Mask = *.*
Lang Mask = *.*
Logs Mask = *.*
Menu Mask = *.*
Text Mask = *.*
Msgs Mask = *.*
offsite = 
metrics_file = 
subdirectories = 
no_subdirectories = 
full_every = 7' "--show-config of the record --set made"

# Every line fed back to --set gives the same file again.
mapfile -t lines < <(grep -v '^Config Revision' "$d/out")
cp "$d/QmBackup.Cfg" "$WORK/set.cfg"
set_in "$d" "${lines[@]}"
check_eq "$RC" 0 "--show-config's lines back into --set: exit code [$(cat "$d/err")]"
check "cmp '$WORK/set.cfg' '$d/QmBackup.Cfg'" "--show-config's lines back into --set: the same bytes"
rm -f "$d/qmbackup.conf"

# A code page 437 character given in UTF-8 is stored as the editor stores it.
set_in "$d" 'Extra Path 1=/srv/Café'
check_eq "$(od -An -tx1 -j360 -N11 "$d/QmBackup.Cfg" | tr -d ' \n')" "0a2f7372762f436166825c" \
  "é stored as code page 437 82"
show_in "$d"
check "grep -qxF 'Extra Path 1 = /srv/Café\\' '$d/out'" "é shown back in UTF-8"

# --- refusals: nothing changes ---------------------------------------------
r=$WORK/refuse; mkdir -p "$r"
cp "$WORK/editor.cfg" "$r/QmBackup.Cfg"
printf '# the off-site copy\noffsite = nas:bbs\n' >"$r/qmbackup.conf"
cp "$r/qmbackup.conf" "$WORK/refuse.conf"
while IFS='|' read -r name given want; do
  set_in "$r" 'Screen Fades=off' "$given"
  check_eq "$RC" 1 "$name: exit code"
  check_eq "$(cat "$r/err")" "qmbackup: --set \"$given\": ${want//@/$r/qmbackup.conf}
Nothing was changed." "$name: message"
  check "cmp -s '$WORK/editor.cfg' '$r/QmBackup.Cfg' && cmp -s '$WORK/refuse.conf' '$r/qmbackup.conf'" \
    "$name: a file was changed"
done <<'CASES'
days|Days to Keep=31|Days to Keep is a number of days from 0 (no purge) to 30, not "31"
unknown name|Purge Age=7|no field or key is named "Purge Age" (--show-config prints the names)
archiver|Archiver=7z|Archiver is Zip, Arj, Lha or Rar, not "7z"
switch|Dated Backups=sometimes|Dated Backups is on or off, not "sometimes"
no equals sign|Days to Keep 7|write NAME=VALUE, as --show-config prints the names
revision|Config Revision=15|Config Revision is the record's own, not set by hand
bad setting|offsite=/mnt/usb|offsite: not an rclone remote and path: "/mnt/usb" has no ":" (write "remote:path")
key in upper case|OFFSITE=nas:x|no field or key is named "OFFSITE" (--show-config prints the names)
CASES

# A path of 80 characters has no room for its closing backslash: refused as
# the editor refuses it, or the area would fail as a damaged record.
eighty=/srv/$(printf 'd%.0s' $(seq 75))
for name in 'Extra Path 1' 'Quillmar Path'; do
  set_in "$r" "$name=$eighty"
  check_eq "$RC" 1 "$name of 80 characters: exit code"
  check_eq "$(cat "$r/err")" "qmbackup: --set \"$name=$eighty\": $name: no room for the closing \\ in 80 characters; end the path in \\ or shorten it
Nothing was changed." "$name of 80 characters: message"
  check "cmp -s '$WORK/editor.cfg' '$r/QmBackup.Cfg'" "$name of 80 characters: QmBackup.Cfg changed"
done
set_in "$r" "Extra Path 1=${eighty:0:79}/"
check_eq "$RC" 0 "a path of 80 characters ending in a separator is taken"
cp "$WORK/editor.cfg" "$r/QmBackup.Cfg"

# An unknown key already in qmbackup.conf: named with its file and line, by
# --set of a key and by --show-config, and nothing written.
printf '# the off-site copy\noffsite = nas:bbs\nofsite = nas:x\n' >"$r/qmbackup.conf"
cp "$r/qmbackup.conf" "$WORK/refuse.conf"
set_in "$r" 'metrics_file=/var/lib/qmbackup.prom'
check_eq "$RC" 1 "--set with an unknown key in the file: exit code"
check_eq "$(head -1 "$r/err")" "qmbackup: --set \"metrics_file=/var/lib/qmbackup.prom\": $r/qmbackup.conf:3: unknown key \"ofsite\" (the keys are offsite, metrics_file, subdirectories, no_subdirectories, full_every); mend that line first" \
  "--set with an unknown key in the file: message"
check "cmp -s '$WORK/refuse.conf' '$r/qmbackup.conf'" "--set with an unknown key in the file: the file changed"
show_in "$r"
check_eq "$RC" 1 "--show-config with an unknown key in the file: exit code"
check "grep -qF '$r/qmbackup.conf:3: unknown key \"ofsite\"' '$r/err'" "--show-config with an unknown key: file and line"

# --- qmbackup.conf: comments and order kept, the environment winning --------
k=$WORK/keys; mkdir -p "$k"
cp "$WORK/editor.cfg" "$k/QmBackup.Cfg"
printf '# where the copies go\noffsite=old:bbs\n\n# end\n' >"$k/qmbackup.conf"
set_in "$k" 'offsite=nas:quillmar/nightly' 'metrics_file=/var/lib/node_exporter/qmbackup.prom'
check_eq "$RC" 0 "--set of two keys: exit code [$(cat "$k/err")]"
check_eq "$(cat "$k/qmbackup.conf")" '# where the copies go
offsite = nas:quillmar/nightly

# end
metrics_file = /var/lib/node_exporter/qmbackup.prom' "the key's line changed, the new key appended, the comments kept"
check "cmp -s '$WORK/editor.cfg' '$k/QmBackup.Cfg'" "--set of keys alone leaves QmBackup.Cfg as it was"
show_in "$k" QMB_OFFSITE=s3:bucket/bbs
check "grep -qxF 'offsite = s3:bucket/bbs' '$k/out'" "--show-config: the variable wins over the file"
show_in "$k" QMB_OFFSITE=nowhere
check_eq "$RC" 1 "--show-config with a bad variable: exit code"
check "grep -qF 'QMB_OFFSITE (environment): not an rclone remote and path' '$k/err'" "--show-config with a bad variable: named"
D=$k; ARGS=(--set 'offsite=nas:other'); qmb QMB_OFFSITE=s3:bucket/bbs
check_eq "$RC" 0 "--set of a key a variable overrides: exit code"
check "grep -qF 'QMB_OFFSITE is set in the environment and wins over' '$k/err'" "--set says the variable wins"

# --- the defaults first, as the editor: QUILLMAR taken when it is a directory --
q=$WORK/quillmar; mkdir -p "$q/w" "$q/bbs"
(cd "$q/w" && QUILLMAR="$q/bbs" "$QMB" --set 'Days to Keep=3' >/dev/null 2>&1)
D=$q/w; ARGS=(--show-config); qmb
check "grep -qxF 'Quillmar Path = $q/bbs\\' '$q/w/out' && grep -qxF 'Archiver Path = $q/bbs\\Archive\\' '$q/w/out'" \
  "--set without QmBackup.Cfg: the home from QUILLMAR, as the editor takes it"

# --- the man page and --help list every key --show-config prints ------------
man_settings=$(sed -n '/^\.SH THE SETTINGS FILE/,/^\.SH [^T]/p' "$SRC/docs/qmbackup.1")
"$QMB" --help >"$WORK/help"
for key in $(grep -oE '^[a-z_]+ =' "$d/out" | cut -d' ' -f1); do
  check "grep -qxF '.B $key' <<<\"\$man_settings\"" "man page: the key $key in THE SETTINGS FILE"
  # Its help line, as --help gives it (wrapped there), in its man page entry.
  help=$(awk -v k="$key" '$1 == k && /^  [a-z]/ { on = 1; sub(/^  [a-z_]+ +/, ""); printf "%s", $0; next }
    on && /^                      [^ ]/ { sub(/^ +/, ""); printf " %s", $0; next } { on = 0 }' "$WORK/help")
  check '[ -n "$help" ]' "--help: the key $key"
  check "tr '\n' ' ' <<<\"\$man_settings\" | grep -qiF \"\$help\"" "man page: the help of $key [$help]"
done

# --- the README's commands, as written -------------------------------------
block=$(sed -n '/^## Configuring from scripts/,/^## /p' "$SRC/README.md" | sed -n '/^```sh/,/^```/p' | sed '1d;$d')
check '[ -n "$block" ]' "README: a sh block under Configuring from scripts"
home=$WORK/home; mkdir -p "$home/bbs"
block=${block//\/srv\/bbs/$home/bbs}
out=$(cd "$home" && env -u QUILLMAR HOME="$home" PATH="$(dirname "$QMB"):/usr/bin:/bin" /bin/sh -e -c "$block" 2>&1); RC=$?
check_eq "$RC" 0 "README: the commands' exit code [$out]"
check "grep -qxF 'Days to Keep = 7' <<<\"\$out\"" "README: the purge age read back [$out]"

finish
