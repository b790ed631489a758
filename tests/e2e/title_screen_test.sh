#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# title_screen_test.sh: a backup run on a real 80x25 terminal (tmux): the
# title screen's heading and version while the run goes on, and the closing
# banner left alone on the screen after the end.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8

require_built

# A host with one area (Main), screen fades on so that the title stays a while.
mkdir -p "$WORK/bbs/Logs" "$WORK/backup" "$WORK/start"
echo program >"$WORK/bbs/Bbs.Exe"
echo >"$WORK/bbs/Logs/Sysop.Log"
"$BUILD/tools/mkhostcfg" --out "$WORK/bbs/Config.Qm" --logs-path "$(dos "$WORK/bbs/Logs")\\" >/dev/null
"$BUILD/tools/mkqmcfg" --out "$WORK/start/QmBackup.Cfg" --host-path "$(dos "$WORK/bbs")\\" \
  --backup-path "$(dos "$WORK/backup")\\" --archiver-path "$(dos "$BUILD/archivers")\\" \
  --fades 1 --dated 0 --days 0 --area 1=1 --area 2=0 --area 3=0 --area 4=0 --area 5=0 \
  --area 6=0 --area 7=0 --area 8=0 --extra1 '' --extra2 '' >/dev/null

S=qmb-title-$$
tmux_start "$S" env TERM=xterm-256color COLORTERM= sh -c \
  "cd '$WORK/start' && '$QMB'; echo \$? >'$WORK/rc'; exec sleep 60"

if tmux_wait_for "$S" 'Version 1\.5' 10; then
  screen=$(tmux_screen "$S")
  row2=$(sed -n 2p <<<"$screen"); row3=$(sed -n 3p <<<"$screen")
  check_eq "${row2:30:19}" "·∙Quillmar Backup∙·" "heading on row 2, columns 31..49"
  check_eq "${row3:34:11}" "Version 1.5" "row 3, columns 35..45"
  row1=$(sed -n 1p <<<"$screen"); row7=$(sed -n 7p <<<"$screen")
  check_eq "${row1:0:4}" "■·─·" "frame line"
  check_eq "${row7:0:5}" "▐▓▓▒▒" "left ornament, row 7"
else
  fail "the title screen never showed: $(tmux_screen "$S")"
fi

for ((i = 0; i < 100; i++)); do [ -s "$WORK/rc" ] && break; sleep 0.1; done
check_eq "$(cat "$WORK/rc" 2>/dev/null)" "0" "exit code of the run"
screen=$(tmux_screen "$S")
check_eq "$(sed -n 1p <<<"$screen")" "Quillmar Backup v1.5" "closing banner, row 1"
check "sed -n 2p <<<\"\$screen\" | grep -q '^(C) '" "closing banner, row 2: $(sed -n 2p <<<"$screen")"
check "sed -n 3p <<<\"\$screen\" | grep -q 'QMBackup 1.5'" "closing banner, row 3"
# Below it, only the warnings of what the run left out and the closing
# line, written after it.
check "tmux capture-pane -p -J -t \"\$S\" | sed -n '4,25p' | grep -q '^Backup complete: '" "the closing line under the banner"
check_eq "$(tmux capture-pane -p -J -t "$S" | sed -n '4,25p' | grep -v ' not included: ' | grep -v '^Backup complete: ' | tr -d ' \n')" "" "rest of the screen empty"
check_eq "$(tmux display -p -t "$S" '#{alternate_on}#{cursor_flag}')" "01" "main screen, cursor shown"

# Standard output to a file: plain lines only.
(cd "$WORK/start" && TERM=xterm "$QMB" >"$WORK/out.txt" 2>&1 </dev/null)
check "! grep -q $'\\x1b' '$WORK/out.txt'" "escape characters in the file output"
check "grep -q '^Quillmar Backup v1.5' '$WORK/out.txt'" "banner in the file output"
finish
