#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/setup.sh against a stand-in dpkg-query and apt-get: a package whose
# triggers are pending counts as installed, one removed with its settings
# kept does not, apt-get waits for another apt's lock, and an unknown group
# is refused.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
for last; do :; done
case $last in
  fonts-liberation) printf 'install ok triggers-pending' ;;
  libreoffice-calc) printf 'deinstall ok config-files' ;;
  *) printf 'install ok installed' ;;
esac
STUB
printf '#!/bin/sh\necho "$*" >>"%s/apt-calls"\n' "$stubs" >"$stubs/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
chmod +x "$stubs"/*

PATH="$stubs:$PATH" bash "$root/scripts/setup.sh" run >/dev/null
calls=$(cat "$stubs/apt-calls")
[[ $(wc -l <<<"$calls") == 2 ]] || fail "apt-get calls: $calls"
[[ $calls == *"DPkg::Lock::Timeout="*update* ]] || fail "update waits for no lock: $calls"
[[ $(tail -n 1 <<<"$calls") == *"DPkg::Lock::Timeout="*" install "*" libreoffice-calc" ]] ||
  fail "install: $calls"
[[ $calls != *fonts-liberation* ]] || fail "a package with pending triggers was installed again"

rm "$stubs/apt-calls"
PATH="$stubs:$PATH" bash "$root/scripts/setup.sh" build >/dev/null
[[ ! -e $stubs/apt-calls ]] || fail "apt-get called with everything installed"
status=0
PATH="$stubs:$PATH" bash "$root/scripts/setup.sh" everything 2>/dev/null || status=$?
[[ $status == 2 ]] || fail "an unknown group: status $status"
echo "setup: all checks passed"
