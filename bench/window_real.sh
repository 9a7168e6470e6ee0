#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program itself on Xvfb (xcb), driven with real X events by
# window_driver, at N saved entries, beside the command line on the same
# numbers: once without a window manager and once under openbox. Prints the
# machine's load before and after: timings on a shared machine are only as
# good as it is quiet.
# Usage: bench/window_real.sh [BUILD_DIR] [N ...]   (default: build/release, 1M and 10M)
# WINDOW_MANAGERS="none openbox" chooses the runs; WAIT_FOR_LIST=1 starts the
# run only once the restored list is whole (see window_driver.cpp).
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
# Under a window manager: it starts first and ends with the driver.
# shellcheck disable=SC2016 # expanded by the inner shell
managed='openbox --sm-disable & manager=$!; sleep 1; status=0; "$@" || status=$?
kill "$manager"; wait "$manager" 2>/dev/null; exit "$status"'
for n in "${sizes[@]}"; do
  for manager in ${WINDOW_MANAGERS:-none openbox}; do
    printf 'window manager %s: ' "$manager"
    if [[ $manager == none ]]; then
      xvfb-run -a -s "-screen 0 1280x1024x24" "$driver" "$program" "$n"
    else
      xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$managed" _ "$driver" "$program" "$n"
    fi
  done
done
echo "load after: $(uptime)"
