#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Radixmill optimised and installs it under PREFIX (default /usr/local):
# bash scripts/install.sh [PREFIX]. DESTDIR stages the install elsewhere.
# Only what building and running need is installed first (no test tools);
# scripts/uninstall.sh removes what this installed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:-/usr/local}"
"$root/scripts/setup.sh" build run
build="$root/build/install"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DRADIXMILL_TESTS=OFF -DRADIXMILL_BENCH=OFF >/dev/null
cmake --build "$build"
sudo_cmd=()
if [[ $(id -u) -ne 0 && -z ${DESTDIR:-} ]]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" cmake --install "$build" --strip
