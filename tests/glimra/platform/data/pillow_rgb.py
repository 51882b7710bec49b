#!/usr/bin/env python3
"""Converts pictures to raw RGB with Pillow.

Usage: pillow_rgb.py OUTDIR PICTURE...
Writes OUTDIR/N.rgb for the N-th picture (from 0): width and height as two
32-bit little-endian numbers, then red, green and blue bytes per pixel, rows
top first. A picture that cannot be read gets no file.
"""
import os
import struct
import sys

from PIL import Image


def main():
    folder = sys.argv[1]
    for number, path in enumerate(sys.argv[2:]):
        try:
            with Image.open(path) as image:
                rgb = image.convert("RGB")
        except (OSError, ValueError):
            continue
        with open(os.path.join(folder, "%d.rgb" % number), "wb") as out:
            out.write(struct.pack("<II", *rgb.size))
            out.write(rgb.tobytes())


if __name__ == "__main__":
    main()
