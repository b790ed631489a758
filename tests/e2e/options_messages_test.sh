#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# options_messages_test.sh: asking for help never starts a backup; a
# parameter that begins with "-" or "/" and names no option is refused
# before anything is touched, with the right spelling of a long option
# typed with one dash; -C and -M end the parameters; -A and -B say what they use
# instead; and the messages that stop a run name the Linux path and the
# cause: an unmapped drive with its variable, a missing Sysop.Log, a backup
# directory that cannot be made, the archiver that was not found and where
# it was looked for.
. "$(dirname "$0")/lib.sh" "$1"
require_built zip unzip

run_in() {  # dir command... ; sets RC, OUT (stdout and stderr)
  local d=$1; shift
  OUT=$(cd "$d" && "$@" </dev/null 2>&1); RC=$?
}
# The directory holds exactly what was put there, and nothing changed.
snapshot() { (cd "$1" && find . -printf '%p %s %T@\n' | LC_ALL=C sort); }

# --- help in every form: the usage, exit 0, nothing touched ------------------
s=$WORK/site; small_site "$s" --days 1
touch -d '2020-01-01' "$s/b/QMB-0101.Zip" "$s/b/QMB-0102.Zip"   # a purge would take one
before=$(snapshot "$s")
for ask in -h -H -help /? -? /h /HELP -?x --help; do
  run_in "$s/w" "$QMB" "$ask"
  check_eq "$RC" 0 "$ask: exit code"
  check '[[ "$OUT" == "Usage: qmbackup"* ]]' "$ask: the usage [${OUT:0:60}]"
done
run_in "$s/w" "$QMB" -A zip -h
check_eq "$RC" 0 "-A zip -h: exit code"
check_eq "$(snapshot "$s")" "$before" "help touched nothing"
check "grep -q -- '--check' <<<\"\$OUT\"" "the usage names --check"

# --- unknown "--" options: refused before anything ---------------------------
for bad in --dry-run --usage --chek -- ; do
  run_in "$s/w" "$QMB" "$bad"
  check_eq "$RC" 1 "$bad: exit code"
  check "grep -qF 'Try \"qmbackup --help\"' <<<\"\$OUT\"" "$bad: the usage hint [$OUT]"
  check "! grep -q 'Archiving' <<<\"\$OUT\"" "$bad: a backup started"
done
run_in "$s/w" "$QMB" --restore
check_eq "$RC" 1 "--restore without a directory: exit code"
check "grep -q 'needs the directory' <<<\"\$OUT\"" "--restore without a directory: said so [$OUT]"
check_eq "$(snapshot "$s")" "$before" "refusals touched nothing"

# --- typos of an option: refused before anything, the right spelling named --
# The set holds one good archive and two a purge would take; a backup run
# would replace the first and purge the others.
echo only-good-copy >"$s/b/QMBackup.Zip"
touch -d '2020-01-02' "$s/b/QMB-0102.Zip"   # the newest dated one, which a purge keeps
before=$(snapshot "$s")
typo() {  # named hint params...
  local named=$1 hint=$2 want; shift 2
  run_in "$s/w" "$QMB" "$@"
  check_eq "$RC" 1 "$*: exit code"
  want="qmbackup: \"$named\" is not an option of QMBackup"
  if [ -n "$hint" ]; then want+="; did you mean $hint?"; else want+=.; fi
  check_eq "$(head -1 <<<"$OUT")" "$want" "$*: the line naming it"
  check "grep -qF 'Try \"qmbackup --help\"' <<<\"\$OUT\"" "$*: the usage hint [$OUT]"
  check_eq "$(snapshot "$s")" "$before" "$*: touched nothing"
}
typo -restore --restore -restore "$WORK/r"
check '[ ! -e "$WORK/r" ]' "-restore DIR: no directory made"
typo -n '' -n
typo -v '--verbose or --version' -v
typo -q '' -q
typo -check --check -check
typo /check --check /check
typo -verbose --verbose -verbose
typo -version --version -version
typo -X '' -X /Q stray
typo -x '' -A zip -x -M        # refused before -M is reached
typo /tmp/somewhere '' /tmp/somewhere

# --- -C and -M end the parameters: what follows is never read ---------------
for after in -h --bogus -restore; do
  run_in "$s/w" "$QMB" -M "$after"
  check_eq "$RC" 0 "-M $after: exit code"
  check "! grep -q 'Usage:' <<<\"\$OUT\"" "-M $after: no usage [$OUT]"
done
check '[ ! -e "$s/b/QMB-0101.Zip" ] && [ -e "$s/b/QMB-0102.Zip" ] && [ -e "$s/b/QMBackup.Zip" ]' \
  "-M -h purged the old dated archive and kept the rest [$(ls "$s/b")]"
rm "$s/b/QMBackup.Zip"

# --- words that are no option, -A and -B: warned, the run goes on -----------
run_in "$s/w" "$QMB" stray -A ZOO -B NIGHTLY12
check_eq "$RC" 0 "warned run: exit code"
for want in 'Parameter "stray" is not an option of QMBackup and was ignored.' \
            '-A "ZOO" names no archiver (ZIP, ARJ, LHA or RAR): the configured archiver is used.' \
            '-B "NIGHTLY12" is longer than 8 characters: the archive is named "NIGHTLY1".'; do
  check "grep -qF -- '$want' <<<\"\$OUT\"" "warning [$want]"
done
check '[ -f "$s/b/NIGHTLY1.Zip" ]' "the archive under the cut name"
check "unzip -Z1 '$s/b/NIGHTLY1.Zip' | grep -qx 'Main.Zip'" "the configured archiver (zip) packed it"

# --- messages with the Linux path and the cause ------------------------------
# Config.Qm on a drive that is not mapped.
m=$WORK/unmapped; small_site "$m" --host-path 'D:\QUILLMAR\'
run_in "$m/w" env -u QMB_DRIVE_D "$QMB"
check_eq "$RC" 1 "unmapped D:: exit code"
check "grep -qF 'D:\\QUILLMAR\\Config.Qm not found!' <<<\"\$OUT\"" "unmapped D:: the notice's first words [$OUT]"
check "grep -qF 'D: is not mapped: set QMB_DRIVE_D' <<<\"\$OUT\"" "unmapped D:: the variable named [$OUT]"
# The same file there but unreadable through a missing directory.
run_in "$m/w" env QMB_DRIVE_D="$m/no-such-drive" "$QMB"
check "grep -qF \"$m/no-such-drive/QUILLMAR/Config.Qm: missing (no $m/no-such-drive)\" <<<\"\$OUT\"" \
  "mapped to nothing: the Linux path and what is missing [$OUT]"

# No QmBackup.Cfg: the directory it was looked for in.
run_in "$WORK" "$QMB"
check "grep -qF 'Configuration file not found!' <<<\"\$OUT\" && grep -qF \"$WORK/QmBackup.Cfg: missing\" <<<\"\$OUT\"" \
  "no QmBackup.Cfg: its Linux path [$OUT]"

# A missing Sysop.Log: the stop names the file.
l=$WORK/nolog; small_site "$l"; rm "$l/h/Logs/Sysop.Log"
run_in "$l/w" "$QMB"
check_eq "$RC" 2 "no Sysop.Log: exit code"
check "grep -qF 'Runtime error 2 (file not found)' <<<\"\$OUT\"" "no Sysop.Log: the stop [$OUT]"
check "grep -qF \"$l/h/Logs/Sysop.Log: missing\" <<<\"\$OUT\"" "no Sysop.Log: the file named [$OUT]"

# A backup directory that cannot be made (a plain user, a directory it may
# not write in): the stop names the Linux path and why.
plain_user
u=$WORK/noperm; small_site "$u" --backup-path "$(dos "$WORK/noperm/locked/bk")\\"
mkdir -p "$u/locked"; chmod -R a+rwX "$u"; chmod 555 "$u/locked"
run_in "$u/w" "${AS_USER[@]}" "$QMB"
check "[ $RC -ne 0 ]" "unwritable backup directory: exit code $RC"
check "grep -qF \"$u/locked/bk: missing, and $u/locked is not writable\" <<<\"\$OUT\"" \
  "unwritable backup directory: the Linux path and the cause [$OUT]"

# The archiver not found: which program, and every place looked at.
n=$WORK/noarch; small_site "$n" --archiver-path "$(dos "$WORK/noarch/none")\\"
run_in "$n/w" env PATH=/nonexistent "$(bare_qmb "$n")"
check_eq "$RC" 10 "archiver not found: exit code"
check "grep -qF 'the archiver PkZip.Exe was not found' <<<\"\$OUT\"" "archiver not found: the cause [$OUT]"
check "grep -qF \"looked for as $(dos "$WORK/noarch/none")\\PkZip.Exe ($n/none/PkZip.Exe: missing (no $n/none)), on PATH (/nonexistent)\" <<<\"\$OUT\"" \
  "archiver not found: the program and where it was looked for [$OUT]"

finish
