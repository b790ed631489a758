#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# config_editor_test.sh: the configuration editor (-C) in a real terminal
# (tmux, 80x25), driven with keys as a user types them. Each case checks
# the screen with capture-pane (text and, for the selection, the colour of
# each label) and the bytes of "QmBackup.Cfg" afterwards, against records
# built here field by field.
. "$(dirname "$0")/lib.sh" "$1"

command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }
command -v python3 >/dev/null || { echo "python3 missing"; exit 1; }
[ -x "$QMB" ] || { echo "missing $QMB (build it first)"; exit 1; }

# --- helpers ---------------------------------------------------------------

# screen.py reads `capture-pane -e -p` and answers about cells:
#   selected        the item numbers whose label is white
#   text COL ROW N  N characters from (COL, ROW)
#   fg COL ROW N    the foreground colours (0..15) of those cells
cat >"$WORK/screen.py" <<'EOF'
import re, sys
rows = []
fg, bold = 7, False   # capture-pane carries attributes over line ends
for line in sys.stdin.read().split("\n")[:25]:
    cells, i = [], 0
    while i < len(line):
        m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
        if m:
            ps = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))]
            j = 0
            while j < len(ps):
                p = ps[j]
                if p == 0: fg, bold = 7, False
                elif p == 1: bold = True
                elif p == 22: bold = False
                elif 30 <= p <= 37: fg = p - 30
                elif p == 39: fg = 7
                elif 90 <= p <= 97: fg = p - 82
                elif p in (38, 48) and j + 1 < len(ps):
                    if ps[j + 1] == 5:
                        if p == 38: fg = ps[j + 2]
                        j += 2
                    elif ps[j + 1] == 2:
                        if p == 38:
                            r, g, b = ps[j + 2:j + 5]
                            fg = {(255, 255, 255): 15, (85, 85, 85): 8, (170, 170, 170): 7}.get((r, g, b), -1)
                        j += 4
                j += 1
            i += m.end()
            continue
        cells.append((line[i], fg + 8 if bold and 0 <= fg < 8 else fg))
        i += 1
    rows.append(cells)
def cell(col, row):
    r = rows[row - 1] if row <= len(rows) else []
    return r[col - 1] if col <= len(r) else (" ", 7)
def label_at(item):
    if item <= 16: return 13, item + 8
    return 44, 13 if item == 17 else item - 4
if sys.argv[1] == "selected":
    sel = []
    for item in [n for n in range(1, 27) if n != 18]:
        col, row = label_at(item)
        while cell(col, row)[0] == " ": col += 1
        if cell(col, row)[1] == 15: sel.append(str(item))
    print(" ".join(sel))
elif sys.argv[1] == "text":
    col, row, n = map(int, sys.argv[2:5])
    print("".join(cell(col + k, row)[0] for k in range(n)))
elif sys.argv[1] == "fg":
    col, row, n = map(int, sys.argv[2:5])
    print(" ".join(str(cell(col + k, row)[1]) for k in range(n)))
EOF

# record.py OUT [python statements]: writes the record a fresh editor makes
# (QUILLMAR unset), then applies the statements; put(off, cap, text) assigns
# a text field as the program does, leaving older characters past the end.
cat >"$WORK/record.py" <<'EOF'
import sys
rec = bytearray(522)
def put(off, text):
    b = text.encode("latin-1")
    rec[off] = len(b)
    rec[off + 1:off + 1 + len(b)] = b
rec[0] = 14
put(1, "C:\\Quillmar\\")
put(82, "C:\\QMBackup\\")
rec[165] = 1
put(166, "C:\\Quillmar\\Archive\\")
rec[247] = 1
for n in range(8):
    rec[248 + n] = 1
    put(256 + 13 * n, "*.*")
exec(sys.argv[2] if len(sys.argv) > 2 else "")
open(sys.argv[1], "wb").write(rec)
EOF
record() { python3 "$WORK/record.py" "$@"; }

S=""
# Start the editor in directory $1 in a fresh session.
start_editor() {
  S=qmb-cfgedit-$$-$RANDOM
  tmux_start "$S" "cd '$1' && env -u QUILLMAR -u COLORTERM TERM=xterm-256color '$QMB' -C; echo EXIT=\$?; sleep 30"
  tmux_wait_for "$S" 'C O N F I G U R A T I O N' 10 || fail "the form did not appear"
  tmux_wait_for "$S" 'Quillmar Path:' 5 || fail "the labels did not appear"
}
screen_py() { tmux capture-pane -e -p -t "$S" | python3 "$WORK/screen.py" "$@"; }
text_at() { screen_py text "$@"; }
keys() { tmux send-keys -t "$S" "$@"; sleep 0.05; }
typed() { tmux send-keys -t "$S" -l "$1"; sleep 0.05; }
esc() { tmux send-keys -t "$S" Escape; sleep 0.4; }   # the console waits to tell Esc from a sequence
# Wait until the pane's selection is item $1, then pass; else fail with $2.
expect_selected() {
  local i got
  for ((i = 0; i < 30; i++)); do
    got=$(screen_py selected)
    [ "$got" == "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: selected [$got], want [$1]"
}
# Wait until the text at (col, row) reads $4.
expect_text() {
  local i got
  for ((i = 0; i < 30; i++)); do
    got=$(text_at "$1" "$2" "$3")
    [ "$got" == "$4" ] && return 0
    sleep 0.1
  done
  fail "$5: got [$got], want [$4]"
}
expect_exit() {
  tmux_wait_for "$S" "EXIT=$1" 10 || fail "$2: no EXIT=$1 (screen: $(tmux_screen "$S" | grep EXIT))"
  tmux kill-session -t "$S" 2>/dev/null
}

# --- a fresh form: the defaults, the heading, the closing question -----------

d=$WORK/fresh; mkdir -p "$d"
start_editor "$d"
expect_text 28 7 25 "C O N F I G U R A T I O N" "heading at column 28, row 7"
expect_text 35 3 11 "Version 1.5" "title screen with its version"
expect_text 13 9 28 "Quillmar Path:  C:\\Quillmar\\" "item 1 with the fallback home"
expect_text 13 11 36 "Archiver Path:  C:\\Quillmar\\Archive\\" "item 3 derived from item 1"
expect_text 13 12 26 "     Archiver:  Zip       " "item 4"
expect_text 13 13 54 "Dated Backups:  Disabled       Days to Keep:  Disabled" "row 13: both columns"
expect_text 13 15 41 "  Backup Main:  Enabled        Mask:  *.*" "row 15: Main and its mask"
expect_text 13 24 14 " Extra Path 2:" "item 16 on row 24"
expect_selected 1 "item 1 selected at the start"
# The heading's letters, every other cell: dark, light grey, white, and back.
check_eq "$(screen_py fg 28 7 25 | awk '{for (i = 1; i <= NF; i += 2) printf "%s ", $i}')" \
  "8 8 7 7 7 15 15 15 7 7 7 8 8 " "heading gradient"
esc
expect_text 26 25 29 "Save this configuration?  Yes" "the closing question, Yes first"
esc
expect_text 52 25 3 "Yes" "Esc at the question does nothing"
keys n;        expect_text 52 25 3 "No " "n answers No"
keys Space;    expect_text 52 25 3 "Yes" "a blank flips to Yes"
keys N;        expect_text 52 25 3 "No " "N answers No"
keys y;        expect_text 52 25 3 "Yes" "y answers Yes"
keys Space;    expect_text 52 25 3 "No " "a blank flips to No"
keys x;        expect_text 52 25 3 "No " "another letter only redraws"
check "! tmux_screen '$S' | grep -q EXIT=" "only Enter ends the question"
keys Enter
expect_exit 0 "No ends with exit code 0"
check "[ ! -e '$d/QmBackup.Cfg' ]" "No writes nothing"

# Yes writes the 522 bytes of the defaults.
start_editor "$d"
esc; keys Y; keys Enter
expect_exit 0 "Yes ends with exit code 0"
record "$WORK/want-defaults"
check "cmp -s '$d/QmBackup.Cfg' '$WORK/want-defaults'" "Yes writes the default record ($(stat -c %s "$d/QmBackup.Cfg" 2>/dev/null) bytes)"

# --- navigation ---------------------------------------------------------------

start_editor "$d"
keys Right;                     expect_selected 1 "Right on item 1 does nothing"
keys Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
expect_selected 16 "fifteen Downs reach item 16"
keys Down;                      expect_selected 17 "Down from 16 selects Days to Keep"
keys Down;                      expect_selected 6 "Down from 17 selects Screen Fades"
keys Right;                     expect_selected 6 "Right on item 6 stays"
keys Down;                      expect_selected 7 "Down to item 7"
keys Right;                     expect_selected 19 "Right on 7 selects the Main mask"
keys Left;                      expect_selected 7 "Left there returns to 7"
keys Right; keys Up;            expect_selected 6 "Up on 19 selects item 6"
keys NPage;                     expect_selected 26 "PgDn selects the last mask"
keys PPage;                     expect_selected 1 "PgUp selects item 1"
keys End;                       expect_selected 26 "End selects item 26"
keys Home;                      expect_selected 1 "Home selects item 1"
keys p; keys P;                 expect_selected 2 "a capital P moves down, a small p does nothing"
keys H;                         expect_selected 1 "a capital H moves up"
esc; keys n; keys Enter
expect_exit 0 "leaving the navigation"
check "cmp -s '$d/QmBackup.Cfg' '$WORK/want-defaults'" "No leaves the file as it was"

# --- editing: paths, Esc, the purge age, switches, the archiver ---------------

e=$WORK/edit; mkdir -p "$e"
start_editor "$e"
keys Enter;  keys C-y;  typed 'D:\BBS'
expect_text 29 9 8 'D:\BBS  ' "the field shows what is typed"
keys Enter
expect_text 29 9 8 'D:\BBS\ ' "item 1 stored with a closing backslash"
keys Down; keys Enter; typed 'XYZ'
expect_text 29 10 15 'C:\QMBackup\XYZ' "the field shows the added text"
esc
expect_text 29 10 16 'C:\QMBackup\    ' "Esc keeps the old value, and the screen shows only it"
keys Down Down Down;     expect_selected 5 "on Dated Backups"
keys Space;              expect_text 29 13 8 "Enabled " "Space enables Dated Backups"
keys Right; keys Enter;  typed '45'; keys Enter
expect_text 59 13 9 "30       " "45 as the purge age is held to 30"
keys Left Up; keys Space; keys Space
expect_text 29 12 10 "Lha       " "Space twice on item 4 gives the third archiver"
keys Space; keys Space
expect_text 29 12 10 "Zip       " "after row 4 comes row 1 again"
keys End; keys Enter; keys BSpace BSpace BSpace; typed '*.MSG'; keys Tab
expect_text 51 22 12 "*.MSG       " "Tab accepts an edited mask"
esc; keys Enter
expect_exit 0 "saving the edits"
record "$WORK/want-edit" 'put(1, "D:\\BBS\\"); rec[163] = 1; rec[164] = 30; put(256 + 13 * 7, "*.MSG")'
check "cmp -s '$e/QmBackup.Cfg' '$WORK/want-edit'" "the saved record holds exactly the edits"

# An emptied purge age is 0 and shows Disabled; the loaded file is used.
start_editor "$e"
expect_text 59 13 9 "30       " "the loaded file's purge age"
expect_text 29 9 8 'D:\BBS\ ' "the loaded file's home"
keys Down Down Down Down Right; keys Enter; keys BSpace BSpace; keys Enter
expect_text 59 13 8 "Disabled" "an empty purge age shows Disabled"
keys Enter; keys C-y; typed '7'; esc
expect_text 59 13 8 "Disabled" "Esc in the purge age keeps 0"
esc; keys Enter
expect_exit 0 "saving the emptied purge age"
record "$WORK/want-edit2" 'put(1, "D:\\BBS\\"); rec[163] = 1; rec[164] = 0; put(256 + 13 * 7, "*.MSG")'
check "cmp -s '$e/QmBackup.Cfg' '$WORK/want-edit2'" "purge age 0 stored"

# --- a long Linux path: up to the record's 80 characters, scrolling in 39 cells --

l=$WORK/long; mkdir -p "$l"
long=/home/sysop/quillmar/backups/nightly/archive/   # 46 characters
start_editor "$l"
keys Down; keys Enter; keys C-y; typed "$long"
expect_text 29 10 40 "${long: -38}  " "the field scrolls: the end of the typed path and the cursor's cell"
keys Enter
expect_text 29 10 40 "${long:0:38}» " "a long path shows its start and a mark"
expect_text 13 11 15 "Archiver Path: " "the next row untouched"
keys Down; keys Enter; keys C-y
eighty=/srv/$(printf 'd%.0s' $(seq 70))/ab/c      # 80 characters, no closing separator
# In pieces, as a person types: keys typed far ahead are dropped, as DOS did.
all="${eighty}XYZ"                                 # three more than the record holds
for ((i = 0; i < ${#all}; i += 20)); do typed "${all:i:20}"; done
keys Home
expect_text 29 11 39 "${eighty:0:39}" "Home shows the path's start"
# 80 characters leave no room for the closing backslash: refused, the old
# value kept, the reason on the bottom row until the next key.
keys Enter
notice='no room for the closing \ in 80 characters; end the path in \ or shorten it'
expect_text 1 25 79 "$(printf '%-79s' "$notice")" "a path that cannot be closed is refused with the reason"
expect_text 29 11 39 "$(printf '%-39s' 'C:\Quillmar\Archive\')" "the refused path keeps the value it had"
keys Right
expect_text 1 25 79 "$(printf '%-79s' '')" "the next key takes the notice away"
closed="${eighty:0:79}\\"                          # 80 characters with their backslash
keys Enter; keys C-y
for ((i = 0; i < ${#closed}; i += 20)); do typed "${closed:i:20}"; done
keys Enter
esc; keys Enter
expect_exit 0 "saving the long paths"
record "$WORK/want-long" "put(82, '$long\\\\'); put(166, '${closed//\\/\\\\}')"
check "cmp -s '$l/QmBackup.Cfg' '$WORK/want-long'" "46 characters kept with the backslash, 80 ending in one kept whole"

# --- a damaged archiver row number ---------------------------------------------

b=$WORK/damaged; mkdir -p "$b"
record "$b/QmBackup.Cfg" 'rec[165] = 9'
cp "$b/QmBackup.Cfg" "$WORK/want-damaged"
start_editor "$b"
expect_text 13 12 26 "     Archiver:            " "row 9 is shown as blanks"
esc; keys Enter
expect_exit 0 "saving untouched"
check "cmp -s '$b/QmBackup.Cfg' '$WORK/want-damaged'" "an untouched record is written back as read"
start_editor "$b"
keys Down Down Down; keys Space
expect_text 29 12 10 "Zip       " "Space brings row 9 back to row 1"
esc; keys Enter
expect_exit 0 "saving the mended row"
check_eq "$(od -An -tu1 -j165 -N1 "$b/QmBackup.Cfg" | tr -d ' ')" 1 "row 1 stored"

# --- a save that fails is reported, not lost ----------------------------------

g=$WORK/gone; mkdir -p "$g"
start_editor "$g"
rmdir "$g"
esc; keys Enter
tmux_wait_for "$S" 'QmBackup.Cfg was not saved' 5 || fail "the failed save is reported on the screen"
keys Enter
tmux_wait_for "$S" 'EXIT=[1-9]' 10 || fail "a failed save ends with a non-zero exit code"
tmux kill-session -t "$S" 2>/dev/null

# --- without a terminal ---------------------------------------------------------

n=$WORK/noterm; mkdir -p "$n"
(cd "$n" && env -u QUILLMAR "$QMB" -C </dev/null >"$WORK/noterm.out" 2>&1)
check_eq "$?" 1 "-C without a terminal exits with 1"
check "grep -q 'needs a terminal' '$WORK/noterm.out'" "-C without a terminal says why"
check "[ ! -e '$n/QmBackup.Cfg' ]" "-C without a terminal writes nothing"

finish
