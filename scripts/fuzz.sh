#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each for SECONDS
# (default 60), starting from the seed corpora in fuzz/corpus. Fails on any
# crash, sanitizer report, wrong answer or hang, and prints the path of the
# input that caused it. Before a release: scripts/fuzz.sh 600.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
"$root/scripts/setup.sh" build test
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRADIXMILL_FUZZ=ON -DRADIXMILL_TESTS=OFF -DRADIXMILL_BENCH=OFF >/dev/null

targets=(conversion list_file results_text number_list settings_file)
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"          # what the fuzzer finds; the seeds stay untouched
  findings="$build/findings/$t"
  log="$build/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/")
  [[ -f $root/fuzz/$t.dict ]] && options+=(-dict="$root/fuzz/$t.dict")
  [[ $t == list_file ]] && options+=(-max_len=8192)
  before=$(ls "$findings" | wc -l)
  if "$build/fuzz/fuzz_$t" "${options[@]}" "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  echo "fuzz_$t: $status, ${runs:-?} runs, ${rate:-?} per second"
  if [[ $status == FAILED ]]; then
    grep -E 'MISMATCH|ERROR: |runtime error|SUMMARY' "$log" | head -5 || true
    if (($(ls "$findings" | wc -l) > before)); then
      echo "  reproducer: $(ls -t "$findings"/* | head -1)"
      echo "  replay: $build/fuzz/fuzz_$t <reproducer>; full log: $log"
    else
      echo "  full log: $log"
    fi
  fi
done
exit "$failed"
