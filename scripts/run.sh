#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Radixmill optimised and starts it. Arguments are passed to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" build run
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target radixmill
exec "$root/build/release/src/app/radixmill" "$@"
