# SPDX-License-Identifier: MIT
# faults_lib.sh: the small installation the fault tests share. Source it
# after lib.sh.
#   make_site ROOT            host home ROOT/bbs (files, Data, Logs/Sysop.Log),
#                             start directory ROOT/start, backup directory ROOT/bk
#   make_config ROOT [opts]   ROOT/start/QmBackup.Cfg: ZIP, Main and Data, no
#                             fades, no purge; mkqmcfg options follow and win
#   make_previous ROOT        a real previous combined archive, copied to
#                             ROOT/previous.zip for comparison
#   tree_sum DIR [SKIP]       one checksum of every file under DIR (names and
#                             bytes), files named SKIP left out
#   left_behind DIR           files in DIR other than the combined archive and
#                             the run lock, one a line
require_built

make_site() {  # root
  local r=$1
  mkdir -p "$r/bbs/Data" "$r/bbs/Logs" "$r/start" "$r/bk"
  echo program >"$r/bbs/Bbs.Exe"; echo notes >"$r/bbs/Notes.Txt"
  echo users >"$r/bbs/Data/Users.Dat"; echo nodes >"$r/bbs/Data/Nodes.Dat"
  printf 'Earlier entry\r\n' >"$r/bbs/Logs/Sysop.Log"
  "$MKHOST" --out "$r/bbs/Config.Qm" --data-path "$(dos "$r/bbs/Data")\\" \
    --logs-path "$(dos "$r/bbs/Logs")\\" >/dev/null
}
make_config() {  # root [mkqmcfg options...]
  local r=$1; shift
  "$MKQM" --out "$r/start/QmBackup.Cfg" --host-path "$(dos "$r/bbs")\\" --backup-path "$(dos "$r/bk")\\" \
    --archiver-path "$(dos "$ARCH")\\" --archiver ZIP --fades 0 --dated 0 --days 0 \
    --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 --area 6=0 --area 7=0 --area 8=0 \
    --extra1 '' --extra2 '' "$@" >/dev/null
}
make_previous() {  # root
  (cd "$1/start" && echo "last night" >Last.Txt && zip -q "$1/bk/QMBackup.Zip" Last.Txt && rm Last.Txt)
  cp "$1/bk/QMBackup.Zip" "$1/previous.zip"
}
tree_sum() {  # dir [skip-name]
  (cd "$1" && find . -type f ! -name "${2:-/}" -print0 | LC_ALL=C sort -z | xargs -0r sha1sum) | sha1sum
}
left_behind() {  # dir
  (cd "$1" && find . -maxdepth 1 -type f ! -name QMBackup.Zip ! -name QmBackup.Lck ! -name QmBackup.Sta -printf '%f\n') | LC_ALL=C sort
}
