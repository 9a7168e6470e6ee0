#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Radixmill optimised and packs it as build/package/radixmill_<version>_amd64.deb,
# then checks the package with lintian.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
build="$root/build/deb"
# Configured for /usr, so the module goes to Debian's multiarch library
# folder, and with Debian's hardening flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DRADIXMILL_TESTS=OFF -DRADIXMILL_BENCH=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/radixmill_*.deb
(cd "$build" && cpack -G DEB)
mkdir -p "$root/build/package"
rm -f "$root"/build/package/radixmill_*.deb
cp "$build"/radixmill_*_amd64.deb "$root/build/package/"
deb=$(ls "$root"/build/package/radixmill_*_amd64.deb)
echo "package: $deb"
lintian --fail-on error --info "$deb"
