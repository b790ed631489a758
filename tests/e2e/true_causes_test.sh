#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# true_causes_test.sh: the closing report names what really happened. A
# reader killed while it reads an archive back is named as killed (not as
# a failed test); a full disk during a carry-over is named as such; a
# run-time error after a failed area (Sysop.Log gone) still gives the
# failure report, and the failed area's exit code 10.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built 7z


# 1. 7z killed (SIGKILL) while it tests Data.Zip: a stand-in on PATH.
w=$WORK/killed; make_site "$w"; make_config "$w"; mkdir -p "$w/path"
cat >"$w/path/7z" <<EOS
#!/bin/bash
case "\$*" in "t "*Data.Zip) kill -9 \$\$ ;; esac
exec $(command -v 7z) "\$@"
EOS
chmod +x "$w/path/7z"
run_qmb "$w" PATH="$w/path:$PATH"
check_eq "$RC" 10 "reader killed: exit code"
check "grep -q 'Data Directory: the reader 7z was killed by signal 9 while it read back $w/bk/Qmb\.Work\.[A-Za-z0-9]\{6\}/Data.Zip' '$w/out.txt'" \
  "reader killed: the cause [$(grep Data "$w/out.txt" | head -3)]"
check "grep -q '7-Zip was stopped from outside' '$w/out.txt'" "reader killed: the advice"
check "! grep -q 'failed its test' '$w/out.txt'" "reader killed: reported as a failed test"

# 2. The disk fills (a file-size limit) while Data's last copy is carried
# over: the report says so; the previous combined archive stays.
w=$WORK/fullcarry; make_site "$w"; make_config "$w"
head -c 300000 /dev/urandom >"$w/bbs/Data/Big.Dat"
run_qmb "$w"
cp "$w/bk/QMBackup.Zip" "$w/previous.zip"
rm -r "$w/bbs/Data"
(ulimit -f 100; cd "$w/start" && exec "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
check_eq "$RC" 10 "full carry-over: exit code"
check "grep -q 'its previous copy could not be carried over: there was no space left to write it' '$w/out.txt'" \
  "full carry-over: the cause [$(tail -6 "$w/out.txt" | tr '\n' '|')]"
check "grep -q 'Check the free space' '$w/out.txt'" "full carry-over: the advice"
check 'cmp -s "$w/bk/QMBackup.Zip" "$w/previous.zip"' "full carry-over: the previous combined archive changed"

# 3. Sysop.Log gone by the end of a run in which Data failed: the run-time
# error, then the closing line and the failure report, exit 10.
w=$WORK/nolog; make_site "$w"; make_config "$w"
rm -r "$w/bbs/Data"; rm "$w/bbs/Logs/Sysop.Log"
run_qmb "$w"
check_eq "$RC" 10 "no Sysop.Log after a failure: exit code"
check "grep -q 'Runtime error 2' '$w/out.txt'" "no Sysop.Log after a failure: the stop"
check "grep -q '^Backup FAILED: Data Directory failed' '$w/out.txt'" "no Sysop.Log after a failure: the closing line"
check "grep -q '^The backup is not complete:' '$w/out.txt' && grep -q 'Data does not exist' '$w/out.txt'" \
  "no Sysop.Log after a failure: the failure report"
# Without a failed area the stop's own number stays.
w=$WORK/nolog-clean; make_site "$w"; make_config "$w"; rm "$w/bbs/Logs/Sysop.Log"
run_qmb "$w"
check_eq "$RC" 2 "no Sysop.Log after a clean run: exit code"

finish
