#!/usr/bin/env python3
"""Decodes a BMP file with Pillow and writes its pixel values.

Usage: pillow_decode.py IN.bmp OUT.raw
OUT.raw holds width and height as two 32-bit little-endian numbers, then
one byte per pixel (palette index), rows top first. Palette images only.
"""
import struct
import sys

from PIL import Image


def main():
    source, target = sys.argv[1], sys.argv[2]
    with Image.open(source) as image:
        image.load()
        if image.mode != "P":
            sys.exit("not a palette image: " + image.mode)
        width, height = image.size
        with open(target, "wb") as out:
            out.write(struct.pack("<II", width, height))
            out.write(image.tobytes())


if __name__ == "__main__":
    main()
