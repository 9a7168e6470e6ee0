#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a source, script or build file of the project (tracked, or new
# and not ignored) does not name its license on its first line, or on its
# second after a "#!" line or an XML declaration, which must come first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tag='SPDX-License-Identifier: MIT'

# The Debian changelog and copyright files are left out: the first has no
# comments, the second states the licence in its own words.
needs_tag() {
  case $1 in
    *.cpp | *.h | CMakeLists.txt | */CMakeLists.txt | *.cmake) return 0 ;;
    *.sh | scripts/* | .ci/* | data/bash-completion/*) return 0 ;;
    *.dict | *.supp | *.qrc | *.1 | *.desktop.in | *.metainfo.xml.in | */lintian-overrides.in) return 0 ;;
    .clang-format | .clang-tidy) return 0 ;;
  esac
  return 1
}

missing=0
while IFS= read -r -d '' f; do
  if ! needs_tag "$f" || [[ ! -f $f ]]; then continue; fi
  { IFS= read -r first || true; IFS= read -r second || true; } <"$f"
  case $first in
    *"$tag"*) continue ;;
    '#!'* | '<?xml'*) [[ $second == *"$tag"* ]] && continue ;;
  esac
  echo "$f: '$tag' is not on its first line (its second after #! or <?xml)" >&2
  missing=1
done < <(git ls-files -z --cached --others --exclude-standard)
exit "$missing"
