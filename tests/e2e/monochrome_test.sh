#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# monochrome_test.sh: the screens on a real terminal (tmux) with NO_COLOR:
# the same cells, with no colour sequences but bold, faint and reverse; and
# a terminal that TERM names as having no alternate screen (vt100) drawn on
# the main screen, which is cleared again for the closing banner.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8

require_built
for site in colour mono vt; do small_site "$WORK/$site" --fades 1 --area 2=0; done

# The colour parameters an SGR sequence of the pane may hold (tmux writes
# them as 3x/4x/9x/10x or 38;../48;..; 39 and 49 are the default colours).
colour_params() {  # file: prints one line per colour parameter found
  grep -ao $'\e\\[[0-9;:]*m' "$1" | tr -d '\033[m' | tr ';:' '\n\n' |
    grep -Ex '3[0-8]|4[0-8]|9[0-7]|10[0-7]' || true
}

run_on_tmux() {  # name env-assignments...: a run on the site of that name
  local name=$1; shift
  tmux_start "$name" env "$@" sh -c \
    "cd '$WORK/$name/w' && '$QMB'; echo \$? >'$WORK/rc.$name'; exec sleep 60"
  tmux_wait_for "$name" 'Version 1\.5' 10 || fail "$name: no title screen: $(tmux_screen "$name")"
}
wait_rc() { for ((i = 0; i < 100; i++)); do [ -s "$WORK/rc.$1" ] && break; sleep 0.1; done; cat "$WORK/rc.$1" 2>/dev/null; }

# 1. The same title screen in colour and without.
run_on_tmux colour TERM=xterm-256color COLORTERM= NO_COLOR=
tmux capture-pane -p -e -t colour >"$WORK/colour.txt"
run_on_tmux mono TERM=xterm-256color COLORTERM=truecolor NO_COLOR=1
tmux capture-pane -p -e -t mono >"$WORK/mono.txt"
check "[ -n \"\$(colour_params '$WORK/colour.txt')\" ]" "the colour run shows colours (the check sees them)"
check_eq "$(colour_params "$WORK/mono.txt" | sort -u | tr '\n' ' ')" "" "colour parameters with NO_COLOR"
check_eq "$(sed 's/\x1b\[[0-9;:]*m//g' "$WORK/mono.txt" | head -6)" \
  "$(sed 's/\x1b\[[0-9;:]*m//g' "$WORK/colour.txt" | head -6)" "the same heading cells"
# "Quillmar Backup" is white (bold), the blue ornaments on blue are reverse.
check "grep -aq $'\\e\\[1mQuillmar Backup' '$WORK/mono.txt'" "heading bold: $(sed -n 2p "$WORK/mono.txt" | cat -v)"
check "grep -aq $'\\e\\[7m' '$WORK/mono.txt'" "reverse cells for a coloured background"
check_eq "$(wait_rc mono)" "0" "exit code of the run with NO_COLOR"
check_eq "$(wait_rc colour)" "0" "exit code of the run in colour"

# 2. TERM=vt100: no alternate screen during the run; the closing banner
# stands alone on the main screen after it.
run_on_tmux vt TERM=vt100 NO_COLOR=
check_eq "$(tmux display -p -t vt '#{alternate_on}')" "0" "vt100: alternate screen during the run"
check_eq "$(wait_rc vt)" "0" "exit code on vt100"
screen=$(tmux_screen vt)
check_eq "$(sed -n 1p <<<"$screen")" "Quillmar Backup v1.5" "vt100: closing banner, row 1"
# Below it, only the warnings of what the run left out and the closing
# line, written after it.
check "tmux capture-pane -p -J -t vt | sed -n '4,25p' | grep -q '^Backup complete: '" "vt100: the closing line under the banner"
check_eq "$(tmux capture-pane -p -J -t vt | sed -n '4,25p' | grep -v ' not included: ' | grep -v '^Backup complete: ' | tr -d ' \n')" "" "vt100: rest of the screen empty"
finish
