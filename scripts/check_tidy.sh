#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# clang-tidy over the program's sources as the build folder given (default
# build/sanitize, configured and built) compiles them; see check_tidy.py.
# A second argument narrows the run to the source paths matching it (a
# regular expression, e.g. src/engine/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec python3 "$root/scripts/check_tidy.py" "${1:-$root/build/sanitize}" "${@:2}"
