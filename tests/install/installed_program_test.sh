#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary DESTDIR and runs the installed program
# there as a user would: --version, a conversion, the window's start-up (which
# must find its spreadsheet module, data files and documentation in the
# installed folders), a start without a display, and the freedesktop
# validators over the installed menu entry and metadata.
# Usage: installed_program_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
usr=$stage/usr
radixmill=$usr/bin/radixmill
[[ -x $radixmill ]] || fail "no installed program"

[[ $("$radixmill" --version) == "radixmill $version" ]] || fail "--version"
[[ $(printf '255\r\n1F40\r\n' | "$radixmill" convert --form clipboard) == \
  $'255 \tDecimal To Hexadecimal\tFF\r\n1F40\tDecimal To Hexadecimal\t1F40\r' ]] ||
  fail "convert"

# The shell completion: a kind after an earlier completion left it escaped,
# a kind inside the user's quotes (readline adds the closing one), "--form=",
# a file name with a space.
completes() {
  local expected=$1
  shift
  local got
  got=$(
    # shellcheck source=/dev/null # the installed copy, which varies
    source "$usr/share/bash-completion/completions/radixmill"
    COMP_WORDS=("$radixmill" "$@")
    COMP_CWORD=$#
    _radixmill
    printf '%s\n' "${COMPREPLY[@]}"
  )
  [[ $got == "$expected" ]] || fail "completion of '$*': got '$got', not '$expected'"
}
completes 'Decimal\ To\ Hexadecimal' convert --kind 'Decimal\ To\ H'
completes 'Octal To Binary' convert --kind '"Octal To B'
completes 'results' convert --form = r
completes '--form' convert --fo
completes '--label' convert --la
touch "$stage/a list.txt"
completes "$stage/a list.txt" convert "$stage/a"

# The module loads with the libraries it names (the office's, by its run path).
module=$(find "$usr/lib" -name libradixmill_calc.so)
if [[ -n $module ]] && ldd "$module" | grep -q 'not found'; then
  fail "the spreadsheet module misses libraries: $(ldd "$module" | grep 'not found')"
fi

# Optional data files as a package would ship them, nothing beside the program.
data=$usr/share/radixmill
mkdir -p "$data/x" "$data/Splash"
echo 'QPushButton { font-weight: bold; }' >"$data/x/o.cjs"
cp "$usr/share/icons/hicolor/16x16/apps/radixmill.png" "$data/HAND-M.CUR"
cp "$usr/share/icons/hicolor/32x32/apps/radixmill.png" "$data/Splash/picture.png"
log=$stage/start.log
XDG_CONFIG_HOME=$stage/config QT_QPA_PLATFORM=offscreen \
  QT_LOGGING_RULES="radixmill.files.info=true" "$radixmill" 2>"$log" &
pid=$!
for _ in $(seq 600); do
  grep -q 'window shown' "$log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || fail "the window did not stay up: $(cat "$log")"
wait "$pid" || true
grep -q 'window shown' "$log" || fail "the window did not start: $(cat "$log")"
expect_found() {
  grep -qx "radixmill.files: $1 found in $2" "$log" || fail "$1 not found in $2: $(cat "$log")"
}
expect_found x/o.cjs "$data"
expect_found HAND-M.CUR "$data"
expect_found Splash "$data"
expect_found README.html "$usr/share/doc/radixmill"
[[ -z $module ]] || expect_found libradixmill_calc.so "$(dirname "$module")"

# Without a display: one line, status 1, no abort.
status=0
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$radixmill" 2>&1) || status=$?
[[ $status == 1 && $out == "radixmill: no display found: the window needs a desktop session (radixmill convert works without one)" ]] ||
  fail "no display: status $status, said: $out"
status=0
out=$(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=:65000 "$radixmill" 2>&1) || status=$?
[[ $status == 1 && $(tail -n 1 <<<"$out") == "radixmill: the display could not be opened: "* ]] ||
  fail "unreachable display: status $status, said: $out"

# The menu entry, its icon and the AppStream metadata.
desktop=$(find "$usr/share/applications" -name '*.desktop')
metainfo=$(find "$usr/share/metainfo" -name '*.metainfo.xml')
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $out ]]; then fail "desktop file: $out"; fi
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "metainfo: $out"
! grep -q '^[EWIP]:' <<<"$out" || fail "metainfo: $out"
[[ -f $usr/share/icons/hicolor/scalable/apps/radixmill.svg ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  [[ $(file -b "$usr/share/icons/hicolor/${size}x${size}/apps/radixmill.png") == \
    "PNG image data, $size x $size,"* ]] || fail "no $size pixel icon"
done
# The installed page links nothing that is not installed beside it.
! grep -q 'href="[^":]*\.md"' "$usr/share/doc/radixmill/README.html" ||
  fail "README.html links a Markdown file that is not installed"
grep -qx 'StartupNotify=true' "$desktop" || fail "the menu entry asks for no startup notification"
echo "installed program: all checks passed"
