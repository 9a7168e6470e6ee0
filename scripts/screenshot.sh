#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the main window after a small conversion run into docs/window.png,
# on Qt's offscreen platform (no display needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" build
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target window_screenshot
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$root/build/release/tools/window_screenshot" "$root/docs/window.png"
echo "wrote docs/window.png"
