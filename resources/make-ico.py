#!/usr/bin/env python3
"""Packs PNG images into one Windows icon file (.ico), each image stored as
PNG, largest first: make-ico.py OUTPUT.ico INPUT.png...

Windows reads PNG entries of any size; the sizes and bit depth come from
each image's own header."""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{name}: not a PNG image")
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    if width > 256 or height > 256:
        sys.exit(f"{name}: {width}x{height} is larger than an icon may be")
    return width, height, depth * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]


def main(output, inputs):
    images = []
    for name in inputs:
        with open(name, "rb") as f:
            data = f.read()
        images.append((png_size(data, name), data))
    images.sort(key=lambda image: -image[0][0])

    offset = 6 + 16 * len(images)
    header = struct.pack("<HHH", 0, 1, len(images))
    entries, bodies = b"", b""
    for (width, height, bits), data in images:
        # 256 is written as 0 in the directory's one-byte fields.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, bits, len(data), offset)
        bodies += data
        offset += len(data)
    with open(output, "wb") as f:
        f.write(header + entries + bodies)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
