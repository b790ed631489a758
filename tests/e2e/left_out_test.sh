#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# left_out_test.sh: one file never fails or freezes its area. Files that
# vanish between the scan and the archiver are warnings (exit 0, the rest
# archived); a file the archiver cannot store, or a restore could not give
# back, is left out and named with its cause, the rest of the area is in
# its new archive, the run ends with 11; an ARJ hard link is stored as the
# file it is. With the real archivers and the real reader (7z).
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/faults_lib.sh"
require_built 7z zip arj lha

ext_of() { case $1 in ZIP) echo Zip ;; ARJ) echo Arj ;; LHA) echo Lzh ;; esac; }
# The members of area archive $2 inside combined archive $1, upper case, sorted.
area_members() {
  local t; t=$(mktemp -d "$WORK/m.XXXXXX")
  (cd "$t" && 7z x -y -- "$1" >/dev/null 2>&1)
  local inner; inner=$(find "$t" -maxdepth 1 -iname "$2")
  [ -n "$inner" ] && 7z l -ba -slt "$inner" | sed -n 's/^Path = //p' | tr a-z A-Z | LC_ALL=C sort | tr '\n' ' '
}

# 1. Files deleted after the bridge listed them, before the host archiver
# opened them (a stand-in for the host archiver on PATH removes them and
# runs the real one): zip says "could not open" (18), arj "Can't find" (1),
# lha passes over them; each time a warning names them, exit 0, and the rest
# of the area is archived.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); w=$WORK/vanish-$a; make_site "$w"; make_config "$w" --archiver $a
  mkdir -p "$w/path"
  for p in zip arj lha; do
    cat >"$w/path/$p" <<EOS
#!/bin/bash
case "\$*" in *Data*) rm -f "$w/bbs/Data/"Tmp*.Txt ;; esac
exec $(command -v $p) "\$@"
EOS
    chmod +x "$w/path/$p"
  done
  for i in 1 2 3; do echo "temp $i" >"$w/bbs/Data/Tmp$i.Txt"; done
  run_qmb "$w" PATH="$w/path:$PATH"
  check_eq "$RC" 0 "vanish $a: exit code [$(tail -3 "$w/out.txt")]"
  check "grep -q 'Data Directory: 3 files changed or vanished while it was archived, kept as the archiver read it: Tmp1.Txt, Tmp2.Txt, Tmp3.Txt' '$w/out.txt'" \
    "vanish $a: the warning naming the files"
  check "! grep -q FAILED '$w/out.txt'" "vanish $a: a failure reported"
  check "grep -q 'Data Directory: 2 files, 12 bytes read' '$w/out.txt'" "vanish $a: the files gone counted as read"
  check_eq "$(area_members "$w/bk/QMBackup.$e" "Data.$e")" "NODES.DAT USERS.DAT " "vanish $a: the rest of Data"
done

# 2. Names a restore could not give back (a backslash, a drive prefix, a
# root prefix, ".." parts, a newline): each is left out and named with its
# cause, the rest of the area is archived, exit 11, and a restore gives back
# exactly the files the run archived.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); w=$WORK/names-$a; make_site "$w"; make_config "$w" --archiver $a
  d=$w/bbs/Data
  printf 1 >"$d/a\\b.txt"; printf 2 >"$d/C:x.txt"; printf 3 >"$d/\\root.txt"; printf 4 >"$d/..\\up.txt"
  printf 5 >"$d/new"$'\n'"line.txt"
  # --check names them in advance.
  chk=$(cd "$w/start" && "$QMB" --check 2>&1); crc=$?
  check_eq "$crc" 1 "names $a: --check exit code"
  check "grep -qF 'PROBLEM  Data Directory     5 files a restore could not give back under their names (..\up.txt, a\b.txt, C:x.txt, new\x0Aline.txt, \root.txt): a run leaves them out; rename them' <<<\"\$chk\"" \
    "names $a: --check does not name them [$(grep 'Data Dir' <<<"$chk")]"
  run_qmb "$w"
  check_eq "$RC" 11 "names $a: exit code [$(tail -3 "$w/out.txt")]"
  for n in 'a\b.txt is left out: its name holds a "\", which a restore takes as a folder separator' \
           'C:x.txt is left out: its name is absolute' '\root.txt is left out: its name is absolute' \
           '..\up.txt is left out: its name climbs out of the folder with ".."' \
           'new\x0Aline.txt is left out: its name holds a control character'; do
    check "grep -qF -- 'Data Directory: $n' '$w/out.txt'" "names $a: not named: $n"
  done
  check "grep -q '^Backup made, 5 files left out: 2 areas' '$w/out.txt'" "names $a: the closing line"
  check "grep -q 'Rename the files named' '$w/out.txt'" "names $a: the advice"
  check_eq "$(area_members "$w/bk/QMBackup.$e" "Data.$e")" "NODES.DAT USERS.DAT " "names $a: the rest of Data"
  (cd "$w/start" && "$QMB" --restore "$w/restored" >"$w/restore.txt" 2>&1)
  check_eq "$?" 0 "names $a: restore exit code"
  check_eq "$(cd "$w/restored/Data" && ls | tr a-z A-Z | LC_ALL=C sort | tr '\n' ' ')" "NODES.DAT USERS.DAT " \
    "names $a: what the restore gives back"
  check "! grep -q Skipped '$w/restore.txt'" "names $a: the restore skipped a member"
done

# 3. ARJ and a hard link: both names stored whole, each as the file it is.
w=$WORK/hardlink; make_site "$w"; make_config "$w" --archiver ARJ
echo "the users" >"$w/bbs/Data/Users.Dat"; ln "$w/bbs/Data/Users.Dat" "$w/bbs/Data/Users.Bak"
run_qmb "$w"
check_eq "$RC" 0 "hard link: exit code [$(tail -3 "$w/out.txt")]"
(cd "$w/start" && "$QMB" --restore "$w/restored" >/dev/null 2>&1)
check 'cmp -s "$w/restored/Data/Users.Bak" "$w/bbs/Data/Users.Dat"' "hard link: Users.Bak not given back whole"

# 4. A file this user may not read (run as nobody when the tests run as
# root): the rest of the area is archived, the file named with its cause,
# exit 11, and the copy the previous night stored is added to the new area
# archive: a restore gives back that copy.
plain_user
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); w=$WORK/unread-$a; make_site "$w"; make_config "$w" --archiver $a; chmod -R a+rwX "$w"
  echo "last night's users" >"$w/bbs/Data/Users.Dat"
  (cd "$w/start" && "${AS_USER[@]}" "$QMB" </dev/null >"$w/out1.txt" 2>&1)
  check_eq "$?" 0 "unread $a: the good night"
  echo "tonight's users" >"$w/bbs/Data/Users.Dat"; chmod 000 "$w/bbs/Data/Users.Dat"
  echo "new tonight" >"$w/bbs/Data/New.Dat"; chmod a+rw "$w/bbs/Data/New.Dat"
  (cd "$w/start" && "${AS_USER[@]}" "$QMB" </dev/null >"$w/out.txt" 2>&1); RC=$?
  check_eq "$RC" 11 "unread $a: exit code [$(tail -3 "$w/out.txt")]"
  check "grep -q 'Data Directory: Users.Dat is left out: this user may not read it (permission denied)' '$w/out.txt'" \
    "unread $a: the file and its cause not named"
  check "grep -q 'Data Directory: Users.Dat: its copy .*is kept in the new archive' '$w/out.txt'" \
    "unread $a: the kept copy not named"
  check "grep -q 'Let the user qmbackup runs as read the files named' '$w/out.txt'" "unread $a: the advice"
  check_eq "$(area_members "$w/bk/QMBackup.$e" "Data.$e")" "NEW.DAT NODES.DAT USERS.DAT " "unread $a: Data's members"
  (cd "$w/start" && "$QMB" --restore "$w/restored" >/dev/null 2>&1)
  check_eq "$(cat "$w/restored/Data/Users.Dat" 2>&1)" "last night's users" "unread $a: the restored copy"
  check_eq "$(cat "$w/restored/Data/New.Dat" 2>&1)" "new tonight" "unread $a: the rest of tonight's Data"
  check_eq "$(ls "$w/bk" | grep -v -e "^QMBackup.$e\$" -e '^QmBackup.Lck$' -e '^QmBackup.Sta$')" "" "unread $a: files left behind"
done

finish
