#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build_options_test.sh: the build needs only cmake and g++. Configured as
# on a machine without GoogleTest (find_package made to fail), the tree
# still configures, offers the program and the bridges, leaves the unit
# tests out and keeps the whole-program tests; -DQMB_TESTS=ON then refuses
# clearly. scripts/install-deps names the clang runtime of the clang that is
# installed. (Configuring is what failed; compiling is the ordinary build's.)
. "$(dirname "$0")/lib.sh" "$1"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
command -v cmake >/dev/null || { echo "cmake is needed"; exit 1; }

b=$WORK/no-gtest
out=$(cmake -S "$SRC" -B "$b" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON 2>&1); rc=$?
check_eq "$rc" 0 "without GoogleTest: cmake configures [$(tail -3 <<<"$out")]"
targets=$(cmake --build "$b" --target help 2>/dev/null)
for t in qmbackup qmb_bridge; do
  check "grep -qE '^\\.\\.\\. $t\$' <<<\"\$targets\"" "without GoogleTest: target $t offered"
done
check "! grep -qE '^\\.\\.\\. test_' <<<\"\$targets\"" "without GoogleTest: no unit test targets"
listed=$(cd "$b" && ctest -N 2>/dev/null)
check "grep -q 'e2e.backup_run_test' <<<\"\$listed\"" "without GoogleTest: the whole-program tests registered"

out=$(cmake -S "$SRC" -B "$WORK/insist" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DQMB_TESTS=ON 2>&1); rc=$?
check "[ $rc -ne 0 ]" "QMB_TESTS=ON without GoogleTest: refused"
check "grep -q 'GTest' <<<\"\$out\"" "QMB_TESTS=ON without GoogleTest: names what is missing"

if command -v clang >/dev/null && command -v apt-cache >/dev/null; then
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -1)
  runtime=$(bash "$SRC/scripts/install-deps" clang-runtime 2>/dev/null)
  check "[[ '$runtime' == libclang-rt-$major-dev || '$runtime' == libclang-common-$major-dev ]]" \
    "install-deps: the runtime of clang $major [$runtime]"
fi
finish
