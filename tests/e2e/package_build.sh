#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_build.sh: makes the Debian package once for the tests that use it
# (the ctest fixture of package_test.sh and readme_test.sh), with
# scripts/package, into BUILD_DIR/deb.
set -euo pipefail
BUILD=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
if grep -Eq '^QMB_(SANITIZE|FUZZ):BOOL=ON' "$BUILD/CMakeCache.txt"; then
  echo "skipped: the package is made from the source tree for plain builds only"; exit 0
fi
"$(dirname "$0")/../../scripts/package" "$BUILD/deb"
