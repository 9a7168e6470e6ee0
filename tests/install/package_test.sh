#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the built Debian packages in FOLDER: what each one depends on and
# holds, then runs debian/tests against them unpacked (the program alone,
# then with its spreadsheet module), as autopkgtest runs them installed.
# Usage: package_test.sh FOLDER
set -euo pipefail
folder=$1
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
program=$(ls "$folder"/radixmill_*.deb)
module=$(ls "$folder"/radixmill-calc_*.deb)
field() { dpkg-deb -f "$1" "$2"; }

# The program needs the fonts its window is laid out for, and nothing of the
# office suite; the module brings that.
depends=$(field "$program" Depends)
[[ $depends == *fonts-liberation* ]] || fail "radixmill does not depend on the fonts: $depends"
[[ $depends != *libuno* && $depends != *libreoffice* ]] || fail "radixmill depends on UNO: $depends"
[[ $(field "$program" Suggests) == *radixmill-calc* ]] || fail "radixmill does not suggest radixmill-calc"
depends=$(field "$module" Depends)
[[ $depends == *libreoffice-calc* && $depends == *libuno-cppu3* ]] ||
  fail "radixmill-calc misses its office dependencies: $depends"
! grep -q libradixmill_calc <<<"$(dpkg-deb -c "$program")" || fail "radixmill holds the spreadsheet module"
grep -q '/radixmill/libradixmill_calc\.so$' <<<"$(dpkg-deb -c "$module")" || fail "radixmill-calc holds no module"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# TEST [PACKAGE...]: debian/tests/TEST with PACKAGEs unpacked, their programs
# first on the path; its files stay in $stage/TEST-tmp.
run_test() {
  local test=$1 tree="$stage/tree-$RANDOM"
  shift
  mkdir -p "$tree" "$stage/$test-tmp"
  for deb in "$@"; do dpkg-deb -x "$deb" "$tree"; done
  PATH="$tree/usr/bin:$PATH" AUTOPKGTEST_TMP="$stage/$test-tmp" "$root/debian/tests/$test" ||
    fail "debian/tests/$test with $(basename -a "$@" | tr '\n' ' ')"
}
run_test command-line "$program"

if ! command -v xvfb-run >/dev/null || ! /usr/bin/python3 -c 'import Xlib' 2>/dev/null; then
  echo "SKIP: debian/tests/window: needs xvfb-run and python3-xlib (scripts/setup.sh test)"
  exit 0
fi
# Without the module the program finds none, and the export button says at
# once that no spreadsheet application is installed; with it, the module is
# found in its installed folder.
run_test window "$program"
grep -q 'radixmill.files: libradixmill_calc.so not found' "$stage/window-tmp/window.log" ||
  fail "without radixmill-calc: $(cat "$stage/window-tmp/window.log")"
rm -rf "$stage/window-tmp"
run_test window "$program" "$module"
grep -q 'radixmill.files: libradixmill_calc.so found in /.*/lib/.*/radixmill$' \
  "$stage/window-tmp/window.log" || fail "with radixmill-calc: $(cat "$stage/window-tmp/window.log")"
echo "package test: all checks passed"
