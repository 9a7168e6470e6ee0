#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built program on a private X display (xcb), with hostile files beside
# it: a hand pointer of 2100 x 2100 pixels, and a skin naming a named pipe
# and a picture that Qt's style sheets would decode once for each button
# (2.3 GB and 19 s for nine buttons). The window must come up within 30 s
# (under the sanitizers) and below 1 GB, each file left out with one line on
# standard error, and the program must end cleanly when asked to.
# Usage: hostile_files_test.sh PROGRAM LSAN_SUPPRESSIONS (77: no Xvfb here)
set -euo pipefail
command -v xvfb-run >/dev/null || exit 77
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$1" "$folder/radixmill"
mkdir "$folder/x" "$folder/config"
mkfifo "$folder/x/pipe.png"
echo 'QPushButton { background-image: url(bomb.png); } QGroupBox { border-image: url(pipe.png) }' \
  >"$folder/x/o.cjs"
python3 - "$folder" <<'END'
import struct, sys, zlib
def png(side, rows):  # 8-bit grey, every row a filter byte and zeros
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    packer = zlib.compressobj(9)
    data = b''.join(packer.compress(bytes(side + 1)) for _ in range(rows)) + packer.flush()
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0))
            + chunk(b'IDAT', data) + chunk(b'IEND', b''))
folder = sys.argv[1]
open(folder + '/x/bomb.png', 'wb').write(png(5700, 5700))  # 31 KB; 125 MB decoded
picture = png(2100, 2100)
entry = struct.pack('<BBBBHHII', 0, 0, 0, 0, 4, 4, len(picture), 22)
open(folder + '/HAND-M.CUR', 'wb').write(struct.pack('<HHH', 0, 2, 1) + entry + picture)
END
export XDG_CONFIG_HOME=$folder/config QT_QPA_PLATFORM=xcb LSAN_OPTIONS=suppressions=$2
export QT_LOGGING_RULES=radixmill.files.info=true
# shellcheck disable=SC2016 # $1 belongs to the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -ec '
  "$1/radixmill" 2>"$1/said" &
  for ((tenths = 0; tenths < 300; ++tenths)); do
    grep -q "window shown" "$1/said" && break
    sleep 0.1
  done
  peak=$(awk "/VmHWM/ { print \$2 }" /proc/$!/status)
  echo "window after ${tenths}00 ms, at most $peak kB"
  kill -TERM $!
  wait $!
  ((peak < 1000000))' - "$folder"
said=$(<"$folder/said")
for line in "HAND-M.CUR: a picture of 2100 x 2100 pixels, more than 256 x 256; ignored" \
  "bomb.png: a picture of 5700 x 5700 pixels, more than 2048 x 2048; ignored" \
  "pipe.png: a named pipe, not a regular file; ignored" "window shown"; do
  grep -qF "$line" <<<"$said" || {
    echo "FAIL: no '$line' in: $said" >&2
    exit 1
  }
done
