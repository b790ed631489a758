#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# subdirectories_test.sh: an area's subdirectories, when the settings ask
# for them. A File area three levels deep (blanks, mixed case, the
# directory of another area, a link to a directory, a FIFO) archived as a
# tree by zip, arj and lha: every file with its path below the area, the
# restore equal to the tree; not asked for, the archive is what it always
# was; the warning of subdirectories not included, and its silence once
# no_subdirectories says so; a file that vanishes in a subdirectory during
# the run. With the real archivers and the real reader (7z).
. "$(dirname "$0")/lib.sh" "$1"
require_built 7z zip arj lha

ext_of() { case $1 in ZIP) echo Zip ;; ARJ) echo Arj ;; LHA) echo Lzh ;; esac; }

# A small installation whose File area is h/Files, a tree, and whose Msgs
# area is a subdirectory of it.
tree_site() {  # dir archiver
  local d=$1 f=$1/h/Files
  small_site "$d" --archiver "$2" --area 3=1 --area 8=1
  mkdir -p "$f/Uploads/Old Stuff/Deepest Level" "$f/Doors/LORD" "$f/MiXeD cAsE" "$f/Msgs"
  printf 'file list\r\n' >"$f/Files.Bbs"
  printf 'read me\r\n' >"$f/Read Me.Txt"
  printf 'new upload' >"$f/Uploads/New.Zip"
  printf 'older' >"$f/Uploads/Old Stuff/Older Upload.Txt"
  printf 'at the bottom' >"$f/Uploads/Old Stuff/Deepest Level/Bottom.Dat"
  printf 'lord data' >"$f/Doors/LORD/Lord.Dat"
  printf 'mixed' >"$f/MiXeD cAsE/CaSe.TxT"
  printf 'mail' >"$f/Msgs/Mail.Msg"
  ln -s ../Data "$f/DataLink"
  mkfifo "$f/Uploads/queue.fifo"
  "$MKHOST" --out "$d/h/Config.Qm" --data-path "$(dos "$d/h/Data")\\" --logs-path "$(dos "$d/h/Logs")\\" \
    --text-path '' --lang-path '' --menu-path '' --msgs-path "$(dos "$f/Msgs")\\" --file-path "$(dos "$f")\\"
}
# The program in DIR/w with the rest as its environment; standard output
# in DIR/out, standard error in DIR/err, the exit code in RC.
run_in() {  # dir [NAME=value...] [args...]
  local d=$1; shift
  local vars=()
  while [ $# -gt 0 ] && [[ $1 =~ ^[A-Za-z_][A-Za-z0-9_]*= ]]; do vars+=("$1"); shift; done
  (cd "$d/w" && env "${vars[@]}" "$QMB" "$@" </dev/null >"$d/out" 2>"$d/err")
  RC=$?
}
# The area archive $2 out of combined archive $1, into a directory of its
# own; prints the inner archive's path.
inner_archive() {
  local t; t=$(mktemp -d "$WORK/m.XXXXXX")
  (cd "$t" && 7z x -y -- "$1" >/dev/null 2>&1)
  find "$t" -maxdepth 1 -iname "$2"
}
# The file members of an archive, one path a line, sorted.
members() { 7z l -ba -slt "$1" | awk '/^Path = /{p=substr($0,8)} /^Folder = -/{print p}' | LC_ALL=C sort; }
# Each member's path, size, CRC and time, for comparing two archives.
member_facts() { 7z l -ba -slt "$1" | grep -E '^(Path|Size|CRC|Modified) = ' ; }

want_members='Doors/LORD/Lord.Dat
Files.Bbs
MiXeD cAsE/CaSe.TxT
Read Me.Txt
Uploads/New.Zip
Uploads/Old Stuff/Deepest Level/Bottom.Dat
Uploads/Old Stuff/Older Upload.Txt'

# 1. Recursed: every file with its path below the area; the other area's
# directory, the link to a directory and the FIFO left out and the last two
# named; --restore gives the tree back as it is.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); d=$WORK/tree-$a; tree_site "$d" $a
  printf '# the upload queues and doors too\nsubdirectories = File\n' >"$d/w/qmbackup.conf"
  run_in "$d"
  check_eq "$RC" 0 "tree $a: exit code [$(cat "$d/err")]"
  inner=$(inner_archive "$d/b/QMBackup.$e" "File.$e")
  check_eq "$(members "$inner")" "$want_members" "tree $a: the members of File.$e"
  check "grep -qxF 'File Directory ($d/h/Files): 1 link to a directory is not followed, what it leads to is not included: DataLink' '$d/err'" \
    "tree $a: the link named [$(cat "$d/err")]"
  check "grep -qxF 'File Directory ($d/h/Files): 1 special file (FIFO, socket, device or dangling link) is not included: Uploads/queue.fifo' '$d/err'" \
    "tree $a: the FIFO named by its path"
  check "! grep -q '^File Directory.*subdirector' '$d/err'" "tree $a: a subdirectory said to be left out"
  check "grep -q '^File Directory: 7 files' '$d/out'" "tree $a: the area's line [$(grep File "$d/out")]"
  run_in "$d" --restore "$d/r"
  check_eq "$RC" 0 "tree $a: --restore exit code [$(cat "$d/err")]"
  mkdir "$d/want" && cp -a "$d/h/Files/." "$d/want/" && rm -rf "$d/want/Msgs" "$d/want/DataLink" "$d/want/Uploads/queue.fifo"
  diff -r "$d/want" "$d/r/File" >"$d/diff" 2>&1
  check "[ ! -s '$d/diff' ]" "tree $a: the restored tree [$(cat "$d/diff")]"
  check_eq "$(cat "$d/r/Msgs/Mail.Msg" 2>&1)" mail "tree $a: the other area's file in its own folder"
done

# 2. Not recursed: the File archive holds what it held without any
# settings, member for member, whether no_subdirectories names it or
# another area is recursed.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); d=$WORK/flat-$a; tree_site "$d" $a
  run_in "$d"
  check_eq "$RC" 0 "flat $a: default exit code"
  before=$(member_facts "$(inner_archive "$d/b/QMBackup.$e" "File.$e")")
  printf 'subdirectories = Data\nno_subdirectories = File\n' >"$d/w/qmbackup.conf"
  run_in "$d"
  check_eq "$RC" 0 "flat $a: exit code with the settings"
  check_eq "$(member_facts "$(inner_archive "$d/b/QMBackup.$e" "File.$e")")" "$before" \
    "flat $a: the File archive as without settings"
  check "grep -q '^Path = Read Me.Txt$' <<<\"\$before\"" "flat $a: the top files in it"
  check "! grep -q 'Uploads' <<<\"\$before\"" "flat $a: a subdirectory's file in it"
done

# 3. The warning of subdirectories not included, named in --check with the
# files below them; once no_subdirectories names the areas, a clean night
# writes nothing to standard error, and --check says it is the choice.
d=$WORK/quiet; tree_site "$d" ZIP
rm "$d/h/Files/Uploads/queue.fifo"
run_in "$d"
check_eq "$RC" 0 "quiet: default exit code"
check "grep -qxF 'File Directory ($d/h/Files): 4 subdirectories are not included: DataLink, Doors, MiXeD cAsE, Uploads' '$d/err'" \
  "quiet: the warning by default [$(cat "$d/err")]"
check "grep -qxF 'Main Directory ($d/h): 1 subdirectory is not included: Logs' '$d/err'" "quiet: Main's warning"
run_in "$d" --check
check "grep -qE '^ok +File Directory .*: 2 files match \*\.\* \(20 bytes\); 4 subdirectories not included \(DataLink, Doors, MiXeD cAsE, Uploads: 5 files below\); subdirectories = File would include them$' '$d/out'" \
  "quiet: --check by default [$(grep 'File Dir' "$d/out")]"
printf 'no_subdirectories = Main, File\n' >"$d/w/qmbackup.conf"
run_in "$d"
check_eq "$RC" 0 "quiet: exit code once chosen"
check_eq "$(cat "$d/err")" "" "quiet: standard error of a clean night"
run_in "$d" --check
check "grep -qE '^ok +File Directory .*; 4 subdirectories not included, as no_subdirectories chooses \(DataLink, Doors, MiXeD cAsE, Uploads: 5 files below\)$' '$d/out'" \
  "quiet: --check once chosen [$(grep 'File Dir' "$d/out")]"
run_in "$d" QMB_SUBDIRECTORIES=file --check
check "grep -qE '^PROBLEM +Settings +QMB_SUBDIRECTORIES \(environment\): File is in subdirectories and in no_subdirectories \($d/w/qmbackup.conf:1\)' '$d/out'" \
  "quiet: an area in both lists [$(grep Settings "$d/out")]"
run_in "$d" QMB_SUBDIRECTORIES=file
check_eq "$RC" 1 "quiet: a run refused for an area in both lists"
check "grep -qF 'QMB_SUBDIRECTORIES (environment): File is in subdirectories and in no_subdirectories' '$d/err' '$d/out'" \
  "quiet: the refusal says why"
run_in "$d" QMB_NO_SUBDIRECTORIES= QMB_SUBDIRECTORIES=File --check
check "grep -qE '^ok +File Directory .*: 7 files match \*\.\* \(62 bytes\); subdirectories included: 5 of these files are in 6 subdirectories; 1 link to a directory not followed \(DataLink\)$' '$d/out'" \
  "quiet: --check of a tree [$(grep 'File Dir' "$d/out")]"

# 4. A file that vanishes in a subdirectory between the scan and the
# archiver: a warning naming it by its path, exit 0, the rest archived.
for a in ZIP ARJ LHA; do
  e=$(ext_of $a); d=$WORK/vanish-$a; tree_site "$d" $a
  rm "$d/h/Files/Uploads/queue.fifo"
  printf 'gone' >"$d/h/Files/Uploads/Old Stuff/Tmp1.Txt"
  printf 'gone' >"$d/h/Files/Uploads/Old Stuff/Tmp2.Txt"
  mkdir -p "$d/path"
  for p in zip arj lha; do
    cat >"$d/path/$p" <<EOS
#!/bin/bash
[ -e "$d/h/Files/Uploads/New.Zip" ] && [ "\$PWD" = "$d/h/Files" ] && rm -f "$d/h/Files/Uploads/Old Stuff/"Tmp*.Txt
exec $(command -v $p) "\$@"
EOS
    chmod +x "$d/path/$p"
  done
  run_in "$d" PATH="$d/path:$PATH" QMB_SUBDIRECTORIES=File
  check_eq "$RC" 0 "vanish $a: exit code [$(cat "$d/err")]"
  check "grep -qF 'File Directory: 2 files changed or vanished while it was archived, kept as the archiver read it: Uploads/Old Stuff/Tmp1.Txt, Uploads/Old Stuff/Tmp2.Txt' '$d/err'" \
    "vanish $a: the warning naming them [$(cat "$d/err")]"
  check_eq "$(members "$(inner_archive "$d/b/QMBackup.$e" "File.$e")")" "$want_members" "vanish $a: the rest of the tree"
done

# 5. A name a restore could not give back, deep in the tree, is left out
# and named by its path (exit 11); the rest of the tree is archived.
d=$WORK/names; tree_site "$d" ZIP
rm "$d/h/Files/Uploads/queue.fifo"
mkdir "$d/h/Files/Doors/back\\slash" && printf x >"$d/h/Files/Doors/back\\slash/Door.Cfg"
run_in "$d" QMB_SUBDIRECTORIES=File
check_eq "$RC" 11 "names: exit code [$(cat "$d/err")]"
check "grep -qF 'File Directory: Doors/back\\slash/Door.Cfg is left out: its name holds a \"\\\", which a restore takes as a folder separator' '$d/err'" \
  "names: the file named by its path [$(cat "$d/err")]"
check_eq "$(members "$(inner_archive "$d/b/QMBackup.Zip" File.Zip)")" "$want_members" "names: the rest of the tree"

# 6. A tree's copy is reused on the next night while no file of it changed;
# a file changed three levels down, or the choice turned off, packs it
# afresh (flat again once off).
d=$WORK/reuse; tree_site "$d" ZIP
rm "$d/h/Files/Uploads/queue.fifo"
run_in "$d" QMB_SUBDIRECTORIES=File
run_in "$d" QMB_SUBDIRECTORIES=File
check "grep -q '^File Directory: .* reused from ' '$d/out'" "reuse: the unchanged tree reused [$(grep File "$d/out")]"
printf 'new bottom' >"$d/h/Files/Uploads/Old Stuff/Deepest Level/Bottom.Dat"
run_in "$d" QMB_SUBDIRECTORIES=File
check "grep -q '^File Directory: 7 files' '$d/out' && ! grep -q '^File Directory: .*reused' '$d/out'" \
  "reuse: a file changed deep in the tree packs it afresh [$(grep File "$d/out")]"
check_eq "$(7z x -so "$(inner_archive "$d/b/QMBackup.Zip" File.Zip)" "Uploads/Old Stuff/Deepest Level/Bottom.Dat" 2>/dev/null)" \
  "new bottom" "reuse: the changed file's new content"
run_in "$d"
check "! grep -q '^File Directory: .*reused' '$d/out'" "reuse: turned off, the tree's copy reused"
check_eq "$(members "$(inner_archive "$d/b/QMBackup.Zip" File.Zip)")" "Files.Bbs
Read Me.Txt" "reuse: turned off, the top files only"

finish
