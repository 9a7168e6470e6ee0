#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The spreadsheet export of the built program on Xvfb (xcb) with a real
# LibreOffice, driven with real X events by export_driver, at N results.
# Prints the machine's load before and after: timings on a shared machine
# are only as good as it is quiet.
# Usage: bench/export_real.sh [BUILD_DIR] [N ...]   (default: build/release,
# 100,000, 1,000,000 and 1,100,000, more than a sheet holds)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000 1100000)
driver="$build/bench/export_driver"
program="$build/src/app/radixmill"
[[ -x $driver && -x $program ]] || {
  echo "export_real: build export_driver and radixmill in $build first" >&2
  exit 2
}
echo "load before: $(uptime)"
for n in "${sizes[@]}"; do
  # The office's windows go to the second screen.
  xvfb-run -a -s "-screen 0 1280x1024x24 -screen 1 1280x1024x24" "$driver" "$program" "$n"
done
echo "load after: $(uptime)"
