#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Radixmill optimised and starts it. Arguments are passed to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" build run
# Its own build folder without tests and benchmarks: their libraries are
# the test tools' (setup.sh test), which running does not install.
build="$root/build/run"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRADIXMILL_TESTS=OFF -DRADIXMILL_BENCH=OFF >/dev/null
cmake --build "$build" --target radixmill
exec "$build/src/app/radixmill" "$@"
