#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when shellcheck finds anything (style notes included) in the
# project's shell scripts: scripts/, debian/tests/ and the tests' and
# benchmarks' own. A script is one whose first line names sh or bash.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts=()
while IFS= read -r -d '' f; do
  [[ -f $f ]] || continue
  IFS= read -r first <"$f" || true
  [[ $first =~ ^#!.*[/\ ](ba)?sh$ ]] && scripts+=("$f")
done < <(git ls-files -z -co --exclude-standard -- scripts debian/tests tests bench)
if ! shellcheck --external-sources "${scripts[@]}"; then
  echo "check_shell: shellcheck found the faults above" >&2
  exit 1
fi
