#!/usr/bin/python3
"""Writes the input files of the glimra-tool tests with Pillow.

Usage: make_tool_inputs.py OUTDIR
"""
import os
import random
import sys

from PIL import Image

out = sys.argv[1]


def paletted(width, height, colours, seed):
    rng = random.Random(seed)
    img = Image.new("P", (width, height))
    palette = []
    for _ in range(colours):
        palette += [rng.randrange(256), rng.randrange(256), rng.randrange(256)]
    img.putpalette(palette)
    img.putdata([((x // 4 + y // 3) * 5 + x * y // 31) % colours for y in range(height) for x in range(width)])
    return img


paletted(30, 20, 8, 1).save(os.path.join(out, "eight.gif"), optimize=False)
paletted(64, 48, 256, 2).save(os.path.join(out, "full.gif"), optimize=False)
paletted(40, 24, 16, 3).save(os.path.join(out, "sixteen.gif"), optimize=False)
paletted(10, 5, 2, 4).save(os.path.join(out, "two.gif"), optimize=False)
paletted(33, 7, 256, 5).convert("RGB").save(os.path.join(out, "true.bmp"))
paletted(33, 7, 256, 6).save(os.path.join(out, "paletted.bmp"))
paletted(1, 64000, 16, 7).convert("RGB").save(os.path.join(out, "tall.bmp"))
with open(os.path.join(out, "paletted.bmp"), "rb") as f:
    data = f.read()
with open(os.path.join(out, "headerless.dib"), "wb") as f:
    f.write(data[14:])
with open(os.path.join(out, "full.gif"), "rb") as f:
    data = f.read()
with open(os.path.join(out, "cut.gif"), "wb") as f:
    f.write(data[: len(data) * 2 // 3])
with open(os.path.join(out, "junk.bin"), "wb") as f:
    f.write(b"this is not an image at all, only some words" * 3)
# Rows of 32 bits per pixel, as Pillow writes a picture with alpha.
paletted(33, 7, 256, 8).convert("RGBA").save(os.path.join(out, "rgba.bmp"))
# 2 bits per pixel, a depth BMP files do not have: 8 x 2, four colours.
header = b"BM" + (54 + 16 + 4).to_bytes(4, "little") + bytes(4) + (54 + 16).to_bytes(4, "little")
info = b"".join(v.to_bytes(n, "little") for v, n in
                ((40, 4), (8, 4), (2, 4), (1, 2), (2, 2), (0, 4), (4, 4), (0, 4), (0, 4), (4, 4), (4, 4)))
with open(os.path.join(out, "two-bit.bmp"), "wb") as f:
    f.write(header + info + bytes([0, 0, 0, 0, 85, 85, 85, 0, 170, 170, 170, 0, 255, 255, 255, 0]) + bytes([27, 228, 0, 0]) * 2)
# A large picture of long runs, stored plain: 3000 x 3000 at 8 and at 4 bits.
row = bytes((x // 97) % 16 for x in range(3000))
stripes = Image.frombytes("P", (3000, 3000), row * 3000)
stripes.putpalette([v for i in range(16) for v in (i * 16, 255 - i * 16, i * 7)])
stripes.save(os.path.join(out, "stripes8.bmp"))
