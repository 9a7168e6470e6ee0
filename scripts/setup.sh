#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Radixmill needs, by purpose:
#   scripts/setup.sh [build] [run] [test] [package]
# build: compiling the program and its spreadsheet module; run: what the
# built program uses at run time; test: the test suite, the benchmarks and
# the fuzzers; package: building and checking the Debian packages. Without
# arguments, all of them. Idempotent: packages already present are not
# fetched again, and apt-get is not called at all when everything is there.
set -euo pipefail

build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  # The clipboard is read from the X server with XCB, through Qt's connection.
  libxcb1-dev
  # README rendered as the installed HTML page.
  cmark-gfm
  # The spreadsheet module is built against LibreOffice's SDK. libreoffice-dev
  # alone would pull the window-less core, which conflicts with Calc: the
  # full core comes in the same apt-get call.
  libreoffice-dev libreoffice-core
)
run=(
  # The window is laid out for Arial's metrics, which Liberation Sans has.
  fonts-liberation
  # The spreadsheet export sends results into LibreOffice Calc.
  libreoffice-calc
)
test=(
  # scripts/test.sh checks the format, runs clang-tidy and links with lld.
  clang-format clang-tidy lld
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
  # bench_cli compares the command line with a Python one-liner.
  python3
  # The command-line test of a run split by GNU parallel (the README's
  # recipe for more than one core or machine).
  parallel
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizer runtimes.
  clang libclang-rt-14-dev
  # The installed program's checks: the desktop file and AppStream validators.
  desktop-file-utils appstream file
  # A private X display for the tests that need the real clipboard, and a
  # window manager for the test of centring by the window's frame.
  xvfb xauth qt6-qpa-plugins openbox
  # The accessibility test reads the window as a screen reader would: the
  # AT-SPI bus and registry on a private D-Bus session, read with pyatspi.
  at-spi2-core dbus-daemon dbus-bin python3-pyatspi
  # bench/window_driver: real pointer and key events (XTest) for the program on Xvfb;
  # bench/export_driver also follows the pointer's shape (XFixes).
  libxtst-dev libxfixes-dev
  # The package test (tests/install/package_test.sh); its run of
  # debian/tests/window closes the window through python3-xlib.
  dpkg-dev debhelper fakeroot lintian python3-xlib
)
package=(
  dpkg-dev debhelper fakeroot lintian
  # debian/tests run on a private X display.
  xvfb xauth python3-xlib
  # The install-remove-purge cycle in a fresh Debian chroot.
  piuparts debootstrap
)

groups=("$@")
((${#groups[@]})) || groups=(build run test package)
wanted=()
for group in "${groups[@]}"; do
  case $group in
    build) wanted+=("${build[@]}") ;;
    run) wanted+=("${run[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    package) wanted+=("${package[@]}") ;;
    *)
      echo "setup: unknown group '$group' (build, run, test or package)" >&2
      exit 2
      ;;
  esac
done

# A package whose triggers have not run yet is installed all the same.
missing=()
for p in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ ! $status =~ ^install\ ok\ (installed|triggers-pending|triggers-awaited)$ ]]; then
    [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  # Another apt or dpkg at work (an unattended upgrade, a second script):
  # wait for it rather than fail.
  wait_for_lock=(-o DPkg::Lock::Timeout=600)
  "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${wait_for_lock[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
fi
