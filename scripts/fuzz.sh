#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each for SECONDS
# (default 60), as many at once as there are cores, starting from the seed
# corpora in fuzz/corpus. Fails on any crash, sanitizer report, wrong answer
# or hang, and prints the path of the input that caused it. Before a
# release: scripts/fuzz.sh 600. (The seed corpora alone are replayed by
# the test suite under GCC's sanitizers, fuzz_corpus_*.)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/setup.sh" build test
build="$root/build/fuzz"
# A unity build, as the tests' and the package's: each target one unit.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRADIXMILL_FUZZ=ON -DRADIXMILL_TESTS=OFF -DRADIXMILL_BENCH=OFF -DCMAKE_UNITY_BUILD=ON >/dev/null

targets=(conversion list_file results_text number_list settings_file)
cmake --build "$build" --target "${targets[@]/#/fuzz_}"
# FUZZ_BUILD_ONLY=1: the targets built, none run (scripts/test.sh builds
# them beside its tests).
[[ -z ${FUZZ_BUILD_ONLY:-} ]] || exit 0

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
count() { find "$1" -mindepth 1 -maxdepth 1 -type f | wc -l; }

# One target for SECONDS; its verdict in $build/logs/TARGET.status.
fuzz_one() {
  local t=$1 work="$build/corpus/$1" findings="$build/findings/$1" log="$build/logs/$1.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")" # what the fuzzer finds; the seeds stay untouched
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  [[ -f $root/fuzz/$t.dict ]] && options+=(-dict="$root/fuzz/$t.dict")
  [[ $t == list_file ]] && options+=(-max_len=8192)
  local before status=ok
  before=$(count "$findings")
  "$build/fuzz/fuzz_$t" "${options[@]}" "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1 || status=FAILED
  echo "$status $before" >"$build/logs/$t.status"
}

running=0
for t in "${targets[@]}"; do
  if ((running == $(nproc))); then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=0
for t in "${targets[@]}"; do
  log="$build/logs/$t.log" findings="$build/findings/$t"
  read -r status before <"$build/logs/$t.status"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  echo "fuzz_$t: $status, ${runs:-?} runs, ${rate:-?} per second"
  [[ $status == ok ]] && continue
  failed=1
  grep -E 'MISMATCH|ERROR: |runtime error|SUMMARY' "$log" | head -5 || true
  if (($(count "$findings") > before)); then
    echo "  reproducer: $(find "$findings" -type f -printf '%T@ %p\n' | sort -n | tail -1 | cut -d' ' -f2-)"
    echo "  replay: $build/fuzz/fuzz_$t <reproducer>; full log: $log"
  else
    echo "  full log: $log"
  fi
done
exit "$failed"
