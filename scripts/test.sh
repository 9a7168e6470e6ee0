#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the sources (licence line, format, layering, clang-tidy), builds
# every target under AddressSanitizer and UndefinedBehaviorSanitizer with
# warnings as errors, and runs the whole test suite. The benchmarks are
# compiled here too (so they never rot) but only run by scripts/bench.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"

# What needs no build comes first: the licence line, the format, the layers.
"$root/scripts/check_license.sh"
"$root/scripts/check_format.sh"
"$root/scripts/check_layers.sh"

# Any warning fails the build.
build="$root/build/sanitize"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRADIXMILL_SANITIZE=ON \
  -DRADIXMILL_WERROR=ON >/dev/null
cmake --build "$build"
"$root/scripts/check_tidy.sh" "$build"
# The engine's portable road (no SSE2 steps, no little-endian word tricks),
# which other machines take: the engine tests and the GMP oracle.
portable="$root/build/portable"
cmake -S "$root" -B "$portable" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRADIXMILL_SANITIZE=ON \
  -DRADIXMILL_WERROR=ON -DRADIXMILL_PORTABLE_ENGINE=ON -DRADIXMILL_BENCH=OFF \
  -DRADIXMILL_SYSTEM_TESTS=OFF >/dev/null
cmake --build "$portable" --target engine_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
"$portable/tests/engine_tests" --gtest_brief=1
ctest --test-dir "$build" --output-on-failure --timeout 600

# Every parser and the engine under libFuzzer, briefly (scripts/fuzz.sh 600
# before a release).
"$root/scripts/fuzz.sh" 25
