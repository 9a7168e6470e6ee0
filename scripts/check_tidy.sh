#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy with the repository's .clang-tidy over the program's
# sources (src/), as they are compiled in the build folder given (default
# build/sanitize, which must have been configured and built: the spreadsheet
# module's generated headers come from the build). Fails on any finding.
# A second argument narrows the run to the source paths matching it (a
# regular expression, e.g. src/engine/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/sanitize}"
files="${2:-^$root/src/}"
log="$build/clang-tidy.log"
# The build's compiler is GCC: its warning options that clang does not know
# are no finding, and neither are clang's own warnings, which the build's
# -Werror would otherwise turn into errors here.
if run-clang-tidy -quiet -p "$build" -j "$(nproc)" -header-filter="^$root/src/" \
     -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error "$files" >"$log" 2>&1; then
  status=0
else
  status=1
fi
# clang-tidy counts the warnings it left out in system headers; only the
# findings and what led to them are worth reading (without colour codes).
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy(-[0-9]+)? ' ||
  true
if ((status)); then
  echo "check_tidy: clang-tidy found the faults above (full log: $log)" >&2
fi
exit "$status"
