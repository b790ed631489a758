#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh: the Debian package as dpkg-buildpackage makes it from
# debian/ (scripts/package). Its control fields (dependencies, an
# Installed-Size that counts the bridge's links as links, Built-Using for
# the C++ runtime linked in, a maintainer of the project's own), a version
# that names the commit between releases and rises with every commit; the
# layout, stripped binaries with the C library shared, the documents
# compressed, the examples and the completion; lintian --pedantic with no
# error and no warning but those debian/qmbackup.lintian-overrides explains.
# The installed package at work is readme_test.sh's.
. "$(dirname "$0")/lib.sh" "$1"
export LC_ALL=C.UTF-8
ROOTDIR=$(cd "$(dirname "$0")/../.." && pwd)
for t in dpkg-buildpackage dpkg-deb readelf mandoc lintian git; do
  command -v "$t" >/dev/null || { echo "skipped: $t is not installed (scripts/install-deps test)"; exit 0; }
done
package_deb || finish

# 1. The control fields.
field() { dpkg-deb -f "$DEB" "$1"; }
check_eq "$(field Package)/$(field Section)/$(field Priority)" "qmbackup/utils/optional" "Package, Section, Priority"
version=$(field Version)
check_eq "$version" "$(cd "$ROOTDIR" && debian/snapshot-version 2>/dev/null)" "the version of this checkout"
check "dpkg --compare-versions '$version' gt 1.5-1" "the version $version sorts above the first package's 1.5-1"
check "[[ '$version' =~ ^[0-9.]+-[0-9]+(~git[0-9]{14}\\.[0-9a-f]{10}(\\.dirty)?)?\$ ]]" "the version's form: $version"
check_eq "$(basename "$DEB")" "qmbackup_${version}_$(dpkg --print-architecture).deb" "the file name"
depends=$(field Depends)
for p in libc6 zip p7zip-full; do
  check "tr ',' '\\n' <<<'$depends' | sed 's/^ *//; s/ .*//' | grep -qxF '$p'" "Depends lacks $p: $depends"
done
check "! grep -q 'libstdc' <<<'$depends'" "the C++ runtime is linked in, not a dependency: $depends"
check_eq "$(field Recommends)" "unzip, arj, jlha-utils, rclone" "Recommends"
gcc_src=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' \
  "$(dpkg -S "$(realpath "$(g++ -print-file-name=libstdc++.a)")" | cut -d: -f1)")
check_eq "$(field Built-Using)" "$gcc_src" "Built-Using: the compiler's C++ runtime linked in"
maintainer=$(field Maintainer)
check "! grep -qi 'example\\.org' <<<'$maintainer'" "a maintainer of the project's own: $maintainer"
check_eq "$(sed -n 's/^Upstream-Contact: //p' "$ROOTDIR/debian/copyright")" "$maintainer" \
  "the maintainer is the copyright file's upstream contact"
check "[ \"\$(field Description | wc -l)\" -gt 3 ]" "an extended description"

# 2. The layout.
R=$WORK/root
dpkg-deb -x "$DEB" "$R"
lib=$R/usr/libexec/qmbackup
for exe in PkZip.Exe Arj.Exe Lha.Exe Rar.Exe; do
  check_eq "$(readlink "$lib/$exe")" "qmb_bridge" "$exe: a link to the bridge"
done
for bin in "$R/usr/bin/qmbackup" "$lib/qmb_bridge"; do
  check "! readelf -S '$bin' | grep -Eq '\\.(symtab|debug_info)'" "${bin#$R}: not stripped"
  # The C library shared, the C++ runtime linked in (bench/link_bench.sh).
  check_eq "$(readelf -d "$bin" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -Ev '^(libm\.|ld-linux)' | tr '\n' ' ')" \
    "libc.so.6 " "${bin#$R}: the shared libraries it needs"
done
# Installed-Size: the files' own sizes in KiB, each link and directory one.
kib=$(find "$R" -mindepth 1 \( -type f -printf '%s\n' \) -o -printf '1024\n' |
      awk '{s += int(($1 + 1023) / 1024)} END {print s}')
check "[ $(field Installed-Size) -le $((kib + 4)) ] && [ $(field Installed-Size) -ge $((kib * 9 / 10)) ]" \
  "Installed-Size $(field Installed-Size) KiB for $kib KiB of files"
doc=$R/usr/share/doc/qmbackup
for f in "$R/usr/share/man/man1/qmbackup.1.gz" "$doc/changelog.Debian.gz" "$doc/copyright" "$doc/README.md.gz" \
         "$doc/examples/qmbackup.service" "$doc/examples/qmbackup.timer" "$doc/examples/qmbackup.default" \
         "$doc/examples/qmbackup-failed@.service" "$R/usr/share/bash-completion/completions/qmbackup"; do
  check "[ -f '$f' ]" "missing ${f#$R}"
done
check_eq "$(zcat "$doc/changelog.Debian.gz" | head -1 | sed 's/.*(\(.*\)).*/\1/')" "$version" \
  "the changelog's top entry is this version"
check "grep -q '^License: Expat' '$doc/copyright'" "copyright: machine-readable, MIT"
check_eq "$(mandoc -Tlint "$R/usr/share/man/man1/qmbackup.1.gz" 2>&1)" "" "mandoc -Tlint"
check_eq "$("$R/usr/bin/qmbackup" --version | head -1)" "qmbackup (QMBackup) $(dpkg-parsechangelog -l "$ROOTDIR/debian/changelog" -S Version | sed 's/-.*//')" \
  "the program's version is the changelog's"

# 3. lintian, pedantic: no error, no warning that is not overridden with a reason.
lintian --pedantic --allow-root --show-overrides "$DEB" >"$WORK/lintian.out" 2>&1
echo "lintian --pedantic: $(grep -c . "$WORK/lintian.out") lines"; cat "$WORK/lintian.out"
check "! grep -Eq '^[EW]: ' '$WORK/lintian.out'" "lintian errors or warnings: $(grep -E '^[EW]: ' "$WORK/lintian.out")"
if [ -f "$ROOTDIR/debian/qmbackup.lintian-overrides" ]; then
  check "! grep -Eq '^[^#]' <(awk '/^#/ {c = 1; next} /^\$/ {c = 0; next} !c' '$ROOTDIR/debian/qmbackup.lintian-overrides')" \
    "every lintian override follows a comment that says why"
fi

# 4. The version between releases: a clone of this commit gets the commit's
# own version, a later commit a higher one, the release tag the release.
g=$WORK/clone
git clone -q --no-hardlinks "$ROOTDIR" "$g" 2>/dev/null && git -C "$g" checkout -q "$(git -C "$ROOTDIR" rev-parse HEAD)"
base=$(dpkg-parsechangelog -l "$g/debian/changelog" -S Version)
v1=$("$g/debian/snapshot-version" 2>/dev/null)
check_eq "$v1" "$base~git$(TZ=UTC git -C "$g" log -1 --format=%cd --date=format-local:%Y%m%d%H%M%S).$(git -C "$g" rev-parse HEAD | cut -c1-10)" \
  "a snapshot's version names the commit"
check_eq "$("$g/debian/snapshot-version" 2>/dev/null)" "$v1" "the same commit, the same version"
( cd "$g" && echo change >>README.md &&
  GIT_COMMITTER_DATE='2099-01-01 00:00:00 +0000' git -c user.name=t -c user.email=t@t commit -qam later ) >/dev/null
v2=$("$g/debian/snapshot-version" 2>/dev/null)
check "dpkg --compare-versions '$v2' gt '$v1'" "a later commit a higher version: $v2 over $v1"
echo dirty >>"$g/README.md"
check_eq "$("$g/debian/snapshot-version" 2>/dev/null)" "$v2.dirty" "a changed tree says so"
git -C "$g" checkout -q README.md && git -C "$g" tag "debian/$base"
check_eq "$("$g/debian/snapshot-version" 2>/dev/null)" "$base" "the release tag gives the release's version"
check "dpkg --compare-versions '$base' gt '$v2'" "the release sorts above its snapshots"
finish
