#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a file under src/ includes a header of a layer above its own,
# or when the engine includes Qt. The layers, lowest first:
#   engine < core, files < run, input, output, calc, settings < cli, app
# Layers on one floor may include each other.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/src"

declare -A floor=([engine]=0 [core]=1 [files]=1 [run]=2 [input]=2 [output]=2 [calc]=2 [settings]=2 [cli]=3 [app]=3)
failed=0
complain() {
  echo "src/$1: $2" >&2
  failed=1
}

while IFS= read -r hit; do
  file=${hit%%:*}
  file=${file#./} # app/main_window.cpp
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  layer=${file%%/*}
  if [[ -z ${floor[$layer]+set} ]]; then
    complain "$file:$line" "the folder $layer is no known layer (add it to scripts/check_layers.sh)"
    continue
  fi
  if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z_/]*) ]]; then
    [[ $layer == engine ]] && complain "$file:$line" "the engine includes Qt (${BASH_REMATCH[1]})"
    continue
  fi
  [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]] || continue
  target=${BASH_REMATCH[1]}
  [[ -n ${floor[$target]+set} ]] || continue # not one of the project's layers
  if ((floor[$target] > floor[$layer])); then
    complain "$file:$line" "$layer includes $target, a layer above it"
  fi
done < <(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include' .)
exit "$failed"
