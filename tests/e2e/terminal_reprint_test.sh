#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# terminal_reprint_test.sh: what a terminal run leaves on the main screen
# when it ends. The last screen stands there as it was, each cell in its
# colours and down to the empty line that closed its message, so the
# shell's prompt does not land against the text. After a failed run the
# closing report follows it there, with the failed archiver's last lines,
# which the activity window showed and took with it.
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

# A failed run: the archiver refuses Data with its own lines.
mkdir -p "$WORK/s/fake"
cat >"$WORK/s/fake/PkZip.Exe" <<EOS
#!/bin/bash
case "\$*" in *'\h\Data\'*) echo "zip warning: first complaint"; echo "zip error: the last word"; exit 15 ;; esac
exec "$ARCH/PkZip.Exe" "\$@"
EOS
chmod +x "$WORK/s/fake/PkZip.Exe"
small_site "$WORK/s" --archiver-path "$(dos "$WORK/s/fake")\\" --area 5=1 >/dev/null
F=qmb-reprint-fail-$$
tmux_start "$F" "cd '$WORK/s/w' && TERM=xterm-256color '$QMB'; echo EXIT=\$?; sleep 30"
tmux_wait_for "$F" "EXIT=" 20 || fail "the failed run never ended"
after=$(tmux capture-pane -p -J -t "$F")
check_eq "$(tmux display -p -t "$F" '#{alternate_on}')" "0" "failed run: back on the main screen"
check "grep -q '^Quillmar Backup v1.5' <<<\"\$after\"" "failed run: the closing banner stands"
check "grep -q '^Backup FAILED: Data Directory failed; ' <<<\"\$after\"" "failed run: the closing line [$after]"
check "grep -qx '  Data Directory: the archiver PkZip.Exe ended with exit status 15' <<<\"\$after\"" "failed run: the cause"
check "grep -qx '    | zip warning: first complaint' <<<\"\$after\" && grep -qx '    | zip error: the last word' <<<\"\$after\"" \
  "failed run: the archiver's last lines under its slot"
check "grep -q 'activity window' <<<\"\$after\"" "failed run: on a terminal the activity window is named"
check "grep -q '^EXIT=10' <<<\"\$after\"" "failed run: exit code 10"
[ -n "${QMB_SHOW_PANE:-}" ] && echo "$after"
finish
