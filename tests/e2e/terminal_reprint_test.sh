#!/usr/bin/env bash
# terminal_reprint_test.sh: what a terminal run leaves on the main screen
# when it ends. The last screen stands there as it was, each cell in its
# colours and down to the empty line that closed its message, so the
# shell's prompt does not land against the text.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8

require_built tmux

small_site "$WORK/s" >/dev/null
S=qmb-reprint-$$
# -B Main is refused with a message framed by empty lines.
tmux_start "$S" "cd '$WORK/s/w' && TERM=xterm-256color '$QMB' -B Main; echo EXIT=\$?; sleep 30"
tmux_wait_for "$S" "EXIT=" 10 || fail "the run never ended"
pane=$(tmux capture-pane -e -p -t "$S")
plain=$(tmux_screen "$S")
check "grep -q $'^\\e\\\\[[0-9;]*96mQuillmar Backup v1.5' <<<\"\$pane\"" "banner's first line in light cyan: $(head -3 <<<"$pane" | cat -v)"
check "grep -q $'\\e\\\\[[0-9;]*90mQMBackup 1.5 for Linux' <<<\"\$pane\"" "banner's third line in dark grey"
check "grep -q $'\\e\\\\[[0-9;]*97m        Give -B a plain name' <<<\"\$pane\"" "the advice in white"
exitRow=$(grep -n '^EXIT=1' <<<"$plain" | cut -d: -f1)
check_eq "$(sed -n "$((exitRow - 1))p" <<<"$plain")" "" "an empty line between the message and what follows"
check_eq "$(sed -n "$((exitRow - 2))p" <<<"$plain")" "        Give -B a plain name of up to 8 letters or digits." "the message's last line above it"
finish
