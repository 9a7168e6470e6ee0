#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Radixmill's Debian source package and its binary packages with
# dpkg-buildpackage, as a distribution would, into build/package/, and checks
# them with Debian's own tools:
#   - lintian --pedantic on the source and binary packages: no error, no
#     warning (overrides are argued in debian/*lintian-overrides);
#   - a second build in another folder with the compiler cache off, whose
#     packages must be byte for byte the same (reproducible builds);
#   - debian/tests run against the built packages unpacked;
#   - piuparts: install, remove and purge in a fresh Debian chroot, leaving
#     nothing behind.
# bash scripts/package.sh [--quick]: --quick builds once and skips the
# second build and the chroot (the test suite's package test).
# PARALLEL sets the build's jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
quick=0
[[ ${1:-} == --quick ]] && quick=1
if ! command -v dpkg-buildpackage >/dev/null && ! command -v apt-get >/dev/null; then
  echo "SKIP: the Debian packages: not a Debian system (no dpkg-buildpackage, no apt-get)"
  exit 77
fi
"$root/scripts/setup.sh" build package

work="$root/build/debian"
out="$root/build/package"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
upstream=${version%-*}
source_date=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
mkdir -p "$work"

# The source tree as it is on disk (tracked and new files, not ignored ones)
# in FOLDER/radixmill-VERSION, beside the upstream tarball made from it.
stage_source() {
  local folder=$1 tree="$1/radixmill-$upstream"
  rm -rf "$folder"
  mkdir -p "$tree"
  (cd "$root" && git ls-files -z -co --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
    tar -c --null -T - | tar -x -C "$tree")
  # The same bytes at every run: sorted names, the release's time, no owner.
  tar -c --sort=name --mtime="@$source_date" --owner=0 --group=0 --numeric-owner \
    --mode=go-w,a+rX --exclude="radixmill-$upstream/debian" -C "$folder" "radixmill-$upstream" |
    gzip -9n >"$folder/radixmill_$upstream.orig.tar.gz"
}

# dpkg-buildpackage -us -uc in FOLDER: the source package, then the binaries.
build_packages() {
  local folder=$1
  shift
  stage_source "$folder"
  echo "package: building in $folder"
  if ! (cd "$folder/radixmill-$upstream" &&
    env DEB_BUILD_OPTIONS="parallel=${PARALLEL:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" "$@" dpkg-buildpackage -us -uc) \
    >"$folder/build.log" 2>&1; then
    tail -n 40 "$folder/build.log"
    echo "package: dpkg-buildpackage failed (log: $folder/build.log)" >&2
    exit 1
  fi
}

build_packages "$work/first"
rm -rf "$out"
mkdir -p "$out"
find "$work/first" -maxdepth 1 -type f -name "radixmill*" -exec cp -t "$out" {} +
changes="$out/radixmill_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes"
echo "package: $(find "$out" -maxdepth 1 -type f -printf '%f ' | sort)"

if ((!quick)); then
  # Another folder, and every object compiled anew: only what the sources
  # say may reach the packages.
  build_packages "$work/second" CCACHE_DISABLE=1
  for file in "$work/first"/*.deb "$work/first"/*.dsc "$work/first"/*.debian.tar.*; do
    if ! cmp "$file" "$work/second/$(basename "$file")"; then
      echo "package: $(basename "$file") differs between two builds (diffoscope shows where)" >&2
      exit 1
    fi
  done
  echo "package: reproducible: two builds gave identical packages"
fi

echo "package: lintian --pedantic"
lintian --pedantic --display-info --fail-on error,warning "$changes"

echo "package: debian/tests on the built packages"
bash "$root/tests/install/package_test.sh" "$out"

if ((!quick)); then
  # Both packages, from a local repository beside the archive: piuparts
  # installs them with apt, so radixmill-calc finds this very radixmill and
  # LibreOffice Calc from the archive.
  echo "package: piuparts (install, remove, purge in a fresh chroot)"
  repo="$work/repo"
  rm -rf "$repo"
  mkdir -p "$repo"
  cp "$out"/radixmill_*.deb "$out"/radixmill-calc_*.deb "$repo/"
  (cd "$repo" && dpkg-scanpackages --multiversion . /dev/null >Packages)
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  # The fresh chroot is kept for a week (debootstrap takes minutes).
  base="$work/piuparts-bookworm.tar.gz"
  chroot_option=(--save="$base")
  [[ -n $(find "$base" -mtime -7 2>/dev/null) ]] && chroot_option=(--basetgz="$base")
  piuparts --distribution=bookworm --mirror="${mirror:-http://deb.debian.org/debian}" \
    "${chroot_option[@]}" --no-upgrade-test --warn-on-others \
    --bindmount="$repo" --extra-repo="deb [trusted=yes] file://$repo ./" \
    --apt radixmill radixmill-calc \
    >"$work/piuparts.log" 2>&1 || {
    tail -n 40 "$work/piuparts.log"
    echo "package: piuparts failed (log: $work/piuparts.log)" >&2
    exit 1
  }
  tail -n 1 "$work/piuparts.log"
fi
echo "package: all checks passed"
