#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program is hardened: a position-independent executable, its
# relocations read-only and bound at start, a stack protector, and (optimised
# builds without sanitizers, --fortified) the checked string and memory calls.
# Usage: hardening_test.sh PROGRAM [--fortified]
set -euo pipefail
program=$1
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
headers=$(readelf -h -l -d "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -q 'Type:[[:space:]]*DYN' <<<"$headers" || fail "not a PIE"
grep -q GNU_RELRO <<<"$headers" || fail "no RELRO segment"
grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$headers" || fail "no BIND_NOW"
grep -q __stack_chk_fail <<<"$symbols" || fail "no stack protector"
if [[ ${2:-} == --fortified ]]; then
  grep -Eq '__[a-z]+_chk@' <<<"$symbols" || fail "no checked calls (_FORTIFY_SOURCE)"
fi
echo "hardened: $program"
