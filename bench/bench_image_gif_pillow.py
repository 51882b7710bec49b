"""Times the Python imaging library decoding and encoding GIF files.

  bench_image_gif_pillow.py decode FILE ROUNDS
  bench_image_gif_pillow.py encode INDICES PALETTE WIDTH HEIGHT INTERLACE ROUNDS

Prints the best time of one decode or encode in seconds (and, for encoding,
the size of the file written).
"""
import io
import sys
import time

from PIL import Image


def best(action, rounds):
    fastest = None
    for _ in range(rounds):
        start = time.perf_counter()
        action()
        spent = time.perf_counter() - start
        fastest = spent if fastest is None else min(fastest, spent)
    return fastest


def decode(path, rounds):
    def load():
        with Image.open(path) as image:
            image.load()
    print(best(load, rounds))


def encode(indices, palette, width, height, interlace, rounds):
    with open(indices, "rb") as f:
        image = Image.frombytes("P", (width, height), f.read())
    with open(palette, "rb") as f:
        image.putpalette(f.read())
    written = io.BytesIO()

    def save():
        written.seek(0)
        written.truncate()
        image.save(written, "GIF", interlace=interlace, optimize=False)
    print(best(save, rounds), len(written.getvalue()))


if sys.argv[1] == "decode":
    decode(sys.argv[2], int(sys.argv[3]))
else:
    encode(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6] == "1", int(sys.argv[7]))
