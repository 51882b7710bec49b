#!/usr/bin/python3
"""Draws the viewer's sample picture and writes it as an interlaced GIF.

Usage: make-sample.py [OUTPUT]   (default: sample.gif beside this script)
"""
import math
import os
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 320, 200


def sky_and_sea(img):
    px = img.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < 120:
                t = y / 120
                px[x, y] = (int(40 + 120 * t), int(90 + 110 * t), int(200 + 40 * t))
            else:
                wave = math.sin(x / 9 + y / 3) * 12
                px[x, y] = (20, int(70 + wave), int(130 + wave))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "sample.gif")
    img = Image.new("RGB", (WIDTH, HEIGHT))
    sky_and_sea(img)
    draw = ImageDraw.Draw(img)
    draw.ellipse((230, 25, 280, 75), fill=(255, 214, 70))
    draw.polygon([(0, 120), (70, 60), (130, 120)], fill=(90, 110, 90))
    draw.polygon([(90, 120), (170, 45), (250, 120)], fill=(70, 95, 75))
    draw.polygon([(150, 62), (170, 45), (190, 63)], fill=(245, 245, 245))
    draw.rectangle((40, 150, 100, 160), fill=(150, 80, 40))
    draw.polygon([(60, 150), (60, 110), (95, 148)], fill=(250, 250, 240))
    pal = img.quantize(colors=64, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal.save(out, format="GIF", interlace=True, optimize=False)


if __name__ == "__main__":
    main()
