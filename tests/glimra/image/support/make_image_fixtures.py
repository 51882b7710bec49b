#!/usr/bin/python3
"""Writes GIF and BMP files with Pillow and ImageMagick for the image tests.

Usage: make_image_fixtures.py OUTDIR

OUTDIR/manifest.txt gets one line per file: "NAME KIND WIDTH HEIGHT", KIND
being gif or bmp. For every BMP, NAME.rgb holds the reference pixels, rows
from the top, 3 bytes (red, green, blue) each, as Pillow decodes the file.
"""
import os
import random
import subprocess
import sys

from PIL import Image

out_dir = sys.argv[1]
manifest = []


def palette_image(width, height, colours, seed, smooth=False):
    rng = random.Random(seed)
    img = Image.new("P", (width, height))
    palette = []
    for _ in range(colours):
        palette += [rng.randrange(256), rng.randrange(256), rng.randrange(256)]
    img.putpalette(palette + [0, 0, 0] * (256 - colours))
    if smooth:
        data = [((x // 3 + y // 2) + (x * y) // 97) % colours for y in range(height) for x in range(width)]
    else:
        data = [rng.randrange(colours) for _ in range(width * height)]
    img.putdata(data)
    return img


def add(name, kind, width, height):
    manifest.append(f"{name} {kind} {width} {height}")


def pillow_gifs():
    for colours in (2, 8, 16, 32, 256):
        for interlace in (False, True):
            name = f"pillow-{colours}-{'interlaced' if interlace else 'plain'}.gif"
            img = palette_image(97, 61, colours, colours * 7 + interlace, smooth=interlace)
            img.save(os.path.join(out_dir, name), "GIF", interlace=interlace, optimize=False)
            add(name, "gif", 97, 61)
    # Graphic control (transparency and delay), comment and the looping
    # application block, two frames.
    first = palette_image(40, 30, 16, 1)
    second = palette_image(40, 30, 16, 2)
    name = "pillow-extensions.gif"
    first.save(os.path.join(out_dir, name), "GIF", save_all=True, append_images=[second], transparency=3,
               duration=100, loop=0, comment=b"made for the image tests", optimize=False)
    add(name, "gif", 40, 30)
    # Noise in 256 colours makes the codes reach 12 bits many times over.
    name = "pillow-noise-256.gif"
    palette_image(300, 200, 256, 99).save(os.path.join(out_dir, name), "GIF", optimize=False)
    add(name, "gif", 300, 200)


def magick(args, name):
    subprocess.run(["convert"] + args + [os.path.join(out_dir, name)], check=True)


def magick_gifs():
    for colours in (2, 8, 16, 32, 256):
        for interlace in ("None", "GIF"):
            name = f"magick-{colours}-{interlace.lower()}.gif"
            magick(["-seed", str(colours), "-size", "83x57", "plasma:fractal", "+dither", "-colors", str(colours),
                    "-interlace", interlace], name)
            add(name, "gif", 83, 57)
    name = "magick-offset.gif"
    magick(["-seed", "5", "-size", "30x20", "plasma:fractal", "+dither", "-colors", "16", "-page", "70x50+25+12"], name)
    add(name, "gif", 70, 50)
    name = "magick-offset-interlaced.gif"
    magick(["-seed", "6", "-size", "31x21", "plasma:fractal", "+dither", "-colors", "64", "-interlace", "GIF",
            "-page", "64x48+9+17"], name)
    add(name, "gif", 64, 48)
    name = "magick-extensions.gif"
    magick(["-delay", "20", "-loop", "0", "-comment", "comment block", "-seed", "7", "-size", "50x40",
            "plasma:fractal", "+dither", "-colors", "32", "-seed", "8", "-size", "50x40", "plasma:fractal",
            "+dither", "-colors", "32"], name)
    add(name, "gif", 50, 40)


def save_rgb(name, path):
    rgb = Image.open(path).convert("RGB")
    with open(os.path.join(out_dir, name + ".rgb"), "wb") as f:
        f.write(rgb.tobytes())
    return rgb.size


def bmps():
    smooth = palette_image(101, 43, 256, 3, smooth=True)
    entries = [
        ("pillow-1.bmp", smooth.convert("1")),
        ("pillow-8.bmp", smooth),
        ("pillow-8-grey.bmp", smooth.convert("L")),
        ("pillow-24.bmp", smooth.convert("RGB")),
    ]
    for name, img in entries:
        img.save(os.path.join(out_dir, name), "BMP")
        size = save_rgb(name, os.path.join(out_dir, name))
        add(name, "bmp", *size)
    source = os.path.join(out_dir, "source.png")
    smooth.convert("RGB").save(source)
    magick_entries = [
        ("magick-1.bmp", ["-type", "Bilevel"], "BMP3"),
        ("magick-4.bmp", ["+dither", "-colors", "16", "-type", "Palette"], "BMP3"),
        ("magick-8.bmp", ["+dither", "-colors", "200", "-type", "Palette"], "BMP3"),
        ("magick-24.bmp", ["-type", "TrueColor"], "BMP3"),
        ("magick-core-8.bmp", ["+dither", "-colors", "100", "-type", "Palette"], "BMP2"),
        ("magick-core-4.bmp", ["+dither", "-colors", "9", "-type", "Palette"], "BMP2"),
    ]
    for name, args, fmt in magick_entries:
        path = os.path.join(out_dir, name)
        subprocess.run(["convert", source] + args + ["-compress", "None", f"{fmt}:{path}"], check=True)
        save_rgb(name, path)
        add(name, "bmp", 101, 43)
    # A headerless bitmap: a BMP file without its 14-byte file header.
    with open(os.path.join(out_dir, "magick-8.bmp"), "rb") as f:
        data = f.read()
    offset = int.from_bytes(data[10:14], "little")
    header_size = int.from_bytes(data[14:18], "little")
    colours = (offset - 14 - header_size) // 4
    if offset == 14 + header_size + 4 * colours:
        with open(os.path.join(out_dir, "headerless-8.dib"), "wb") as f:
            f.write(data[14:])
        with open(os.path.join(out_dir, "magick-8.bmp.rgb"), "rb") as src, \
                open(os.path.join(out_dir, "headerless-8.dib.rgb"), "wb") as dst:
            dst.write(src.read())
        add("headerless-8.dib", "bmp", 101, 43)


pillow_gifs()
magick_gifs()
bmps()
with open(os.path.join(out_dir, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")
