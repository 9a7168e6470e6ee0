#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing Radixmill
# need. Idempotent: packages already present are not fetched again, and
# apt-get is not called at all when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # scripts/test.sh checks the format and runs clang-tidy (run-clang-tidy).
  clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  # bench_cli compares the command line with a Python one-liner.
  python3
  # The command-line test of a run split by GNU parallel (the README's
  # recipe for more than one core or machine).
  parallel
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizer runtimes.
  clang libclang-rt-14-dev
  # The spreadsheet export drives LibreOffice Calc through UNO. Both come in
  # the same apt-get call: libreoffice-dev alone pulls a conflicting core.
  libreoffice-calc libreoffice-dev
  # Installing and packing: README rendered as HTML, the desktop file and
  # AppStream validators, the Debian package's tools and its checker.
  cmark-gfm desktop-file-utils appstream dpkg-dev file lintian
  # A private X display for the tests that need the real clipboard, and a
  # window manager for the test of centring by the window's frame.
  xvfb qt6-qpa-plugins openbox
  # The accessibility test reads the window as a screen reader would: the
  # AT-SPI bus and registry on a private D-Bus session, read with pyatspi.
  at-spi2-core dbus-daemon dbus-bin python3-pyatspi
  # bench/window_driver: real pointer and key events (XTest) for the program on Xvfb.
  libxtst-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
