#!/bin/bash
# Render icon.svg into the PNG sizes compiled into the program.
set -euo pipefail

cd "$(dirname "$0")"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "error: rsvg-convert not found; install the librsvg2-bin package" >&2
    exit 1
fi

for n in 256 128 64 48 32 24 16; do
    out="icon-$n.png"
    rsvg-convert --width "$n" --height "$n" \
        --background-color none --format png --output "$out" icon.svg
    # Check size and colour type (6 = RGBA, 8 bits per channel) from the IHDR chunk.
    python3 - "$out" "$n" <<'PY'
import struct, sys
path, n = sys.argv[1], int(sys.argv[2])
with open(path, "rb") as f:
    head = f.read(29)
if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
    sys.exit(f"{path}: not a PNG")
w, h, depth, ctype = struct.unpack(">IIBB", head[16:26])
if (w, h, depth, ctype) != (n, n, 8, 6):
    sys.exit(f"{path}: got {w}x{h} depth {depth} colour type {ctype}, want {n}x{n} 8-bit RGBA")
PY
    echo "$out"
done
