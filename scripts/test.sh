#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the sources (licence line, format, layering, shell scripts,
# clang-tidy), builds every target under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors, and runs the whole
# test suite, then every fuzz target briefly. The benchmarks are compiled
# here too (so they never rot) but only run by scripts/bench.sh.
#
# Work that can overlap does, on every core: the engine's portable build
# and the fuzz build run beside the build, clang-tidy beside the tests, at
# a lower priority. Each step's time is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs=$(nproc)
times=()
started=$SECONDS
step() { # NAME COMMAND...: runs the command, notes how long it took
  local name=$1 at=$SECONDS status=0
  shift
  "$@" || status=$?
  times+=("$name: $((SECONDS - at)) s")
  return "$status"
}

step setup "$root/scripts/setup.sh"

# What needs no build comes first. (Steps run their commands with errexit
# off, so each command's failure is passed on by hand.)
checks() {
  "$root/scripts/check_license.sh" && "$root/scripts/check_format.sh" &&
    "$root/scripts/check_layers.sh" && "$root/scripts/check_shell.sh"
}
step checks checks

# Any warning fails the build. One translation unit per target (a unity
# build) reads each header once. lld links in half of ld's time.
build="$root/build/sanitize"
linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
  -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)

# Beside the build and the tests, at a lower priority, so that no core
# waits: the engine's portable road (no SSE2 steps, no little-endian word
# tricks), which other machines take, with the engine tests and the GMP
# oracle; the libFuzzer build; once the build is done, clang-tidy.
side="$build/side"
mkdir -p "$side"
portable_road() {
  local portable="$root/build/portable"
  cmake -S "$root" -B "$portable" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRADIXMILL_SANITIZE=ON \
    -DRADIXMILL_WERROR=ON -DRADIXMILL_PORTABLE_ENGINE=ON -DRADIXMILL_BENCH=OFF \
    -DRADIXMILL_SYSTEM_TESTS=OFF "${linker[@]}" >/dev/null &&
    cmake --build "$portable" --target engine_tests &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 "$portable/tests/engine_tests" --gtest_brief=1
}
side_job() { # NAME COMMAND...: in the background, its output in $side/NAME.log
  local name=$1
  shift
  (
    renice -n 10 "$BASHPID" >/dev/null
    at=$SECONDS
    status=0
    "$@" >"$side/$name.log" 2>&1 || status=$?
    echo "$status $((SECONDS - at))" >"$side/$name.status"
  ) &
}
side_job portable portable_road
side_job fuzz_build env FUZZ_BUILD_ONLY=1 "$root/scripts/fuzz.sh"

# Line tables (-g1) are what a sanitizer's report needs, at less cost than
# full debugging information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DRADIXMILL_SANITIZE=ON -DRADIXMILL_WERROR=ON -DCMAKE_UNITY_BUILD=ON "${linker[@]}" >/dev/null
step build cmake --build "$build"
side_job tidy "$root/scripts/check_tidy.sh" "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
tests_status=0
step tests ctest --test-dir "$build" --output-on-failure --timeout 600 --parallel "$jobs" ||
  tests_status=$?
wait

side_failed=0
for name in tidy portable fuzz_build; do
  read -r status seconds <"$side/$name.status"
  times+=("$name (beside): $seconds s")
  if ((status != 0)); then
    side_failed=1
    echo "test.sh: $name failed:" >&2
    tail -n 40 "$side/$name.log" >&2
  fi
done

# Every parser and the engine under libFuzzer, briefly (scripts/fuzz.sh 600
# before a release); their seed corpora were replayed among the tests.
fuzz_status=0
step fuzz "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-5}" || fuzz_status=$?

printf 'test.sh: %s\n' "${times[@]}" "all: $((SECONDS - started)) s"
((tests_status == 0 && side_failed == 0 && fuzz_status == 0))
