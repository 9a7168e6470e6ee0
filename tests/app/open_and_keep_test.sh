#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `radixmill open FILE...` on Xvfb loads the files in order after the kept
# list; killed (-9) seconds after an edit, it has kept it and left no litter.
# Usage: open_and_keep_test.sh PROGRAM LSAN_SUPPRESSIONS (77: no Xvfb here)
set -euo pipefail
command -v xvfb-run >/dev/null || exit 77
program=$(realpath "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/config"
conf=$folder/config/Quillmere.conf
printf '[Radixmill]\nZip%%20Codes=kept;\n' >"$conf"
printf '10\r\nFF\r\n' >"$folder/a list.txt"
printf '777\n' >"$folder/-second.txt"
printf 'ABC\n' >"$folder/third.txt"
export XDG_CONFIG_HOME=$folder/config QT_QPA_PLATFORM=xcb LSAN_OPTIONS=suppressions=$2
export QT_LOGGING_RULES=radixmill.files.info=true

# Runs `radixmill open ARGUMENTS` in the folder until "window shown" and $1
# seconds more, then sends it signal $2.
run() {
  # shellcheck disable=SC2016 # the positional parameters belong to the inner shell
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -ec '
    cd "$1"
    "$2" open "${@:5}" 2>said &
    for ((tenths = 0; tenths < 300; ++tenths)); do
      grep -q "window shown" said && break
      sleep 0.1
    done
    sleep "$3"
    cat "/proc/$!/comm" >name
    kill "-$4" $!
    { wait $!; } 2>/dev/null || true' - "$folder" "$program" "$@"
}

fail() {
  echo "FAIL: $1; the settings hold: $(<"$conf"); the program said: $(<"$folder/said")" >&2
  exit 1
}

run 1 TERM "a list.txt" -- -second.txt
grep -qF 'kept;10;FF;777;;' "$conf" || fail "the opened files are not after the kept list"
[[ $(<"$folder/name") == radixmill ]] || fail "the process is named $(<"$folder/name")"
run 3 KILL third.txt
grep -qF 'kept;10;FF;777;ABC;;' "$conf" || fail "the edit before the kill is lost"
[[ $(ls -A "$folder/config") == Quillmere.conf ]] || fail "left behind: $(ls -A "$folder/config")"
echo "open and keep: all checks passed"
