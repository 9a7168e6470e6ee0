#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program itself on Xvfb (xcb), driven with real X events by
# window_driver, at N saved entries, beside the command line on the same
# numbers. Prints the machine's load before and after: timings on a shared
# machine are only as good as it is quiet.
# Usage: bench/window_real.sh [BUILD_DIR] [N ...]   (default: build/release, 1M and 10M)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(1000000 10000000)
driver="$build/bench/window_driver"
program="$build/src/app/radixmill"
[[ -x $driver && -x $program ]] || {
  echo "window_real: build window_driver and radixmill in $build first" >&2
  exit 2
}
echo "load before: $(uptime)"
for n in "${sizes[@]}"; do
  xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" "$program" "$n"
done
echo "load after: $(uptime)"
