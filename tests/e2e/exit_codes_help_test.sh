#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# exit_codes_help_test.sh: --help lists every exit status the manual page
# gives, so a sysop scripting against the short list misses none.
. "$(dirname "$0")/lib.sh" "$1"
[ -x "$QMB" ] || { echo "missing $QMB (build it first)"; exit 1; }
MAN=$(cd "$(dirname "$0")/../.." && pwd)/docs/qmbackup.1

man_codes=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$MAN" | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | sort -n | tr '\n' ' ')
help_codes=$("$QMB" --help | sed -n '/^Exit codes:/,/^$/p' | sed -n 's/^  \([0-9][0-9]*\) .*/\1/p' | sort -n | tr '\n' ' ')
check "[ -n '$man_codes' ]" "the manual page's EXIT STATUS lists codes"
check_eq "$help_codes" "$man_codes" "the exit codes of --help against the manual page's"
"$QMB" --help | sed -n '/^Exit codes:/,/^$/p' | grep -q -- '--check found a problem' ||
  fail "--help says that --check ends with 1 when it found a problem"

finish
