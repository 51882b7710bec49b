#!/usr/bin/env python3
"""Writes the RLE8 fixtures: palette pictures made here, encoded by
ImageMagick (convert IN.png -compress RLE bmp3:OUT.bmp) and decoded by
Pillow (pillow_decode.py) into OUT.raw beside them.

Run from this folder with Debian's python3-pil and imagemagick:
    /usr/bin/python3 make_rle_fixtures.py
"""
import os
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def palette():
    colours = []
    for i in range(256):
        colours += [(i * 37) % 256, (i * 91 + 17) % 256, (i * 13 + 101) % 256]
    return colours


# Each picture mixes long runs (also longer than 255 pixels), short runs and
# stretches of differing pixels, at widths that are not multiples of 4.
def runs_and_literals(x, y):
    if y % 3 == 0:
        return (x // 5 + y) % 64
    if y % 3 == 1:
        return (x * 7 + y * 3) % 251
    return 200 if x < 9 else (x % 2) * 3


def long_runs(x, y):
    return (y * 11) % 256 if x < 280 else (x + y) % 256


def single_column(x, y):
    return (y * 29) % 256


PICTURES = [
    ("rle8_runs", 13, 7, runs_and_literals),
    ("rle8_wide", 301, 5, long_runs),
    ("rle8_column", 1, 9, single_column),
]


def make(name, width, height, pixel):
    image = Image.new("P", (width, height))
    image.putpalette(palette())
    image.putdata([pixel(x, y) for y in range(height) for x in range(width)])
    png = os.path.join(HERE, name + ".png")
    bmp = os.path.join(HERE, name + ".bmp")
    image.save(png)
    subprocess.run(["convert", png, "-compress", "RLE", "bmp3:" + bmp], check=True)
    os.remove(png)
    subprocess.run([sys.executable, os.path.join(HERE, "pillow_decode.py"), bmp,
                    os.path.join(HERE, name + ".raw")], check=True)


def main():
    for picture in PICTURES:
        make(*picture)


if __name__ == "__main__":
    main()
