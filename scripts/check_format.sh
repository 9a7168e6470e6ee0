#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ file of the project (tracked, or new and not ignored)
# differs from what clang-format makes of it with the repository's
# .clang-format; prints each difference. Fix with clang-format -i FILE.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
present=()
for f in "${files[@]}"; do
  [[ -f $f ]] && present+=("$f") # a file deleted but not yet committed is gone
done
if ! clang-format --dry-run -Werror "${present[@]}"; then
  echo "check_format: the files above are not formatted (clang-format -i FILE)" >&2
  exit 1
fi
