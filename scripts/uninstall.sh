#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Removes what scripts/install.sh installed: every file named in the install
# manifest CMake wrote (build/install/install_manifest.txt), then the
# program's own folders once they are empty. DESTDIR as for the install.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
manifest="$root/build/install/install_manifest.txt"
if [[ ! -f $manifest ]]; then
  echo "uninstall: $manifest not found (nothing was installed from this tree)" >&2
  exit 1
fi
sudo_cmd=()
if [[ $(id -u) -ne 0 && -z ${DESTDIR:-} ]]; then sudo_cmd=(sudo); fi
destdir=${DESTDIR:-}
folders=()
while IFS= read -r file; do
  [[ -n $file ]] || continue
  "${sudo_cmd[@]}" rm -f -- "$destdir$file"
  # Folders named after the program are its own; shared ones (bin, the
  # icon theme) stay.
  [[ $file =~ ^(.*/radixmill)/ ]] && folders+=("$destdir${BASH_REMATCH[1]}")
done <"$manifest"
((${#folders[@]})) && printf '%s\n' "${folders[@]}" | sort -ru | while IFS= read -r folder; do
  "${sudo_cmd[@]}" find "$folder" -depth -type d -empty -delete 2>/dev/null || true
done
echo "uninstall: removed the files of $manifest"
