#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh: the Debian package as a sysop gets it. scripts/package
# makes it from this build; unpacked into a temporary root it holds the
# layout, the stripped binaries and the documents Debian asks for; the
# installed qmbackup, started as the installed example unit starts it (its
# drive map pointed at a small installation here), backs up with the
# installed bridges alone; the manual page passes mandoc -Tlint and the
# package passes lintian (when lintian is installed) without errors.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8
ROOTDIR=$(cd "$(dirname "$0")/../.." && pwd)

for t in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$t" >/dev/null || { echo "skipped: $t is not installed (Debian: cmake, dpkg-dev)"; exit 0; }
done
if grep -Eq '^QMB_(SANITIZE|FUZZ):BOOL=ON' "$BUILD/CMakeCache.txt"; then
  echo "skipped: packages are made from a plain build, not from $BUILD"; exit 0
fi
require_built mandoc readelf 7z

# 1. The package and its control fields.
"$ROOTDIR/scripts/package" "$BUILD" "$WORK/pkg" >"$WORK/package.out" 2>&1 ||
  { cat "$WORK/package.out"; fail "scripts/package failed"; finish; }
deb=$(ls "$WORK"/pkg/qmbackup_1.5-1_*.deb 2>/dev/null)
check "[ -f '$deb' ]" "no qmbackup_1.5-1_<arch>.deb: $(ls "$WORK/pkg")"
check_eq "$(dpkg-deb -f "$deb" Package Version Section)" \
  "$(printf 'Package: qmbackup\nVersion: 1.5-1\nSection: utils')" "control fields"
depends=$(dpkg-deb -f "$deb" Depends)
# The C++ runtime is linked in: the C library is the only shared one.
for p in libc6 zip p7zip-full; do
  check "tr ',' '\\n' <<<'$depends' | sed 's/^ *//; s/ .*//' | grep -qxF '$p'" "Depends lacks $p: $depends"
done
check_eq "$(dpkg-deb -f "$deb" Recommends)" "unzip, arj, jlha-utils" "Recommends"
check "[ \"\$(dpkg-deb -f '$deb' Description | wc -l)\" -gt 3 ]" "an extended description"

# 2. The layout: one bridge program and three links in libexec, stripped
# binaries, the compressed manual page and changelog, the documents.
R=$WORK/root
dpkg-deb -x "$deb" "$R"
lib=$R/usr/libexec/qmbackup
for exe in PkZip.Exe Arj.Exe Lha.Exe Rar.Exe; do
  check_eq "$(readlink "$lib/$exe")" "qmb_bridge" "$exe: a link to the bridge"
done
for bin in "$R/usr/bin/qmbackup" "$lib/qmb_bridge"; do
  check "! readelf -S '$bin' | grep -Eq '\\.(symtab|debug_info)'" "${bin#$R}: not stripped"
done
doc=$R/usr/share/doc/qmbackup
for f in "$R/usr/share/man/man1/qmbackup.1.gz" "$doc/changelog.Debian.gz" "$doc/copyright" \
         "$doc/README.md" "$doc/examples/qmbackup.service" "$doc/examples/qmbackup.timer"; do
  check "[ -f '$f' ]" "missing ${f#$R}"
done
check "gzip -t '$doc/changelog.Debian.gz'" "changelog.Debian.gz is gzip"
check "grep -q '^License: Expat' '$doc/copyright'" "copyright: machine-readable, MIT"
check_eq "$(mandoc -Tlint "$R/usr/share/man/man1/qmbackup.1.gz" 2>&1)" "" "mandoc -Tlint"
check_eq "$("$R/usr/bin/qmbackup" --version | head -1)" "qmbackup (QMBackup) 1.5" "installed --version"

# 3. The example unit run as systemd would run it: its drive map and
# working directory moved from /srv/dos to an installation here (drive C:
# the start and backup directories, drive D: the host), its UMask, a
# clean environment, no Archiver Path and no bridge on PATH.
unit=$doc/examples/qmbackup.service
val() { sed -n "s/^$1=//p" "$unit"; }
check "grep -Eq '^User=' '$unit'" "the unit has a User= line"
check_eq "$(val UMask)" "0077" "the unit's UMask"
check_eq "$(val ExecStart)" "/usr/bin/qmbackup" "the unit's ExecStart"
dos_root=$WORK/dos
c=$dos_root/c/QMBackup d=$dos_root/d/Quillmar
mkdir -p "$c/Backups" "$d/Data" "$d/Logs"
printf 'main program\r\n' >"$d/Bbs.Exe"
printf 'user record\r\n' >"$d/Data/Users.Dat"
: >"$d/Logs/Sysop.Log"
"$MKHOST" --out "$d/Config.Qm" --data-path 'D:\Quillmar\Data\' --logs-path 'D:\Quillmar\Logs\' \
  --text-path '' --lang-path '' --menu-path '' --msgs-path '' --file-path ''
"$MKQM" --out "$c/QmBackup.Cfg" --host-path 'D:\Quillmar\' --backup-path 'C:\QMBackup\Backups\' \
  --archiver-path '' --fades 0 --days 0 --area 1=1 --area 2=1 --area 3=0 --area 4=0 --area 5=0 \
  --area 6=0 --area 7=0 --area 8=0 --extra1 '' --extra2 ''
workdir=$(val WorkingDirectory)
env_args=()
while read -r assignment; do env_args+=("${assignment//\/srv\/dos/$dos_root}"); done < <(val Environment)
check "[ \${#env_args[@]} -ge 2 ]" "the unit maps drives: ${env_args[*]}"
(
  cd "${workdir//\/srv\/dos/$dos_root}" && umask "$(val UMask)" &&
    exec env -i PATH=/usr/bin:/bin "${env_args[@]}" "$R$(val ExecStart)"
) >"$WORK/run.out" 2>&1 </dev/null
rc=$?
check_eq "$rc" 0 "the installed program's run: $(cat "$WORK/run.out")"
combined=$c/Backups/QMBackup.Zip
check "[ -f '$combined' ]" "no combined archive: $(ls "$c/Backups")"
check_eq "$(stat -c %a "$combined" 2>/dev/null)" "600" "combined archive private under UMask=0077"
members=$(7z l -ba -slt "$combined" 2>/dev/null | sed -n 's/^Path = //p' | sort | tr '\n' ' ')
check_eq "$members" "Data.Zip Main.Zip " "areas in the combined archive"
check "grep -q 'Backup' '$d/Logs/Sysop.Log'" "a log entry"

# 4. lintian, where it is installed: no errors.
if command -v lintian >/dev/null; then
  lintian --allow-root "$deb" >"$WORK/lintian.out" 2>&1
  check "! grep -q '^E:' '$WORK/lintian.out'" "lintian errors: $(grep '^E:' "$WORK/lintian.out")"
else
  echo "lintian is not installed: its check is left out (scripts/install-deps test installs it)"
fi
finish
