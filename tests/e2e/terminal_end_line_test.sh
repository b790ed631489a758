#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# terminal_end_line_test.sh: how a run on a terminal says how it ended.
# Under the reprinted last screen stands the closing line a run without a
# terminal writes ("Backup complete: ..."); a run stopped with Ctrl-C says
# it was interrupted; -C on a terminal too small for the editor says the
# size it found and the size it needs.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8
require_built tmux zip

small_site "$WORK/s" >/dev/null

# A good run: the banner, then the closing line, then the shell.
G=qmb-endline-good-$$
tmux_start "$G" "cd '$WORK/s/w' && TERM=xterm-256color '$QMB'; echo EXIT=\$?; sleep 30"
tmux_wait_for "$G" "EXIT=" 20 || fail "the good run never ended"
plain=$(tmux capture-pane -p -J -t "$G")
check "grep -q '^EXIT=0' <<<\"\$plain\"" "good run: exit code [$plain]"
check "grep -q '^Quillmar Backup v1.5' <<<\"\$plain\"" "good run: the reprinted banner [$plain]"
exitRow=$(grep -n '^EXIT=' <<<"$plain" | cut -d: -f1)
check "sed -n '$((exitRow - 1))p' <<<\"\$plain\" | grep -Eq '^Backup complete: 2 areas, 3 files, .* in QMBackup.Zip, .*, [0-9.]+ s$'" \
  "good run: the closing line right above the shell [$(sed -n "$((exitRow - 1))p" <<<"$plain")]"
bannerRow=$(grep -n '^Quillmar Backup v1.5' <<<"$plain" | cut -d: -f1)
check "[ '$bannerRow' -lt '$exitRow' ]" "good run: the closing line under the banner"

# Ctrl-C while the archiver works on Data: the interrupted line.
mkdir -p "$WORK/s/slow"
cat >"$WORK/s/slow/PkZip.Exe" <<EOF
#!/bin/bash
case "\$*" in *Data.Zip*) echo "packing slowly"; exec sleep 30 ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOF
chmod +x "$WORK/s/slow/PkZip.Exe"
small_site "$WORK/s" --archiver-path "$(dos "$WORK/s/slow")\\" >/dev/null
I=qmb-endline-int-$$
tmux_start "$I" "cd '$WORK/s/w' && TERM=xterm-256color '$QMB'; echo EXIT=\$?; sleep 30"
tmux_wait_for "$I" "packing slowly" 20 || fail "the slow archiver never started"
tmux send-keys -t "$I" C-c
tmux_wait_for "$I" "EXIT=" 20 || fail "the interrupted run never ended"
plain=$(tmux capture-pane -p -J -t "$I")
check "grep -q '^EXIT=255' <<<\"\$plain\"" "interrupted: exit code [$plain]"
exitRow=$(grep -n '^EXIT=' <<<"$plain" | cut -d: -f1)
check_eq "$(sed -n "$((exitRow - 1))p" <<<"$plain")" "Backup interrupted (Ctrl-C)." "interrupted: the line above the shell"
check "! grep -q 'Backup complete' <<<\"\$plain\"" "interrupted: no closing line of a finished run"

# -C on 80 x 24: the size found and the size needed.
command tmux -L "$QMB_TMUX_SERVER" new-session -d -s small -x 80 -y 24 \
  "cd '$WORK/s/w' && TERM=xterm-256color '$QMB' -C; echo EXIT=\$?; sleep 30"
tmux_wait_for small "EXIT=" 10 || fail "-C on 80 x 24 never ended"
plain=$(tmux capture-pane -p -J -t small)
check "grep -q '^EXIT=1' <<<\"\$plain\"" "-C on 80 x 24: exit code [$plain]"
check "grep -q 'needs a terminal of at least 80 x 25' <<<\"\$plain\"" "-C on 80 x 24: the size needed [$plain]"
check "grep -q 'This terminal is 80 x 24.' <<<\"\$plain\"" "-C on 80 x 24: the size found [$plain]"

finish
