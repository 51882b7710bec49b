"""Times the peer library's versions of the image operations on one photo.

Prints one line per operation: its name and the best time in seconds.
"""
import sys
import time

from PIL import Image

VGA = [0, 0, 0, 255, 255, 255, 170, 0, 0, 0, 170, 0, 170, 170, 0, 0, 0, 170, 170, 0, 170, 0, 170,
       170, 128, 128, 128, 255, 0, 0, 0, 255, 0, 255, 255, 0, 0, 0, 255, 255, 0, 255, 0, 255, 255,
       192, 192, 192]


def main():
    photo = Image.open(sys.argv[1]).convert('RGB')
    rounds = int(sys.argv[2])
    palette = Image.new('P', (1, 1))
    palette.putpalette(VGA * 16)
    w, h = photo.size
    operations = [
        ('dither-vga', lambda: photo.quantize(colors=16, palette=palette,
                                               dither=Image.Dither.FLOYDSTEINBERG)),
        ('dither-mono', lambda: photo.convert('1')),
        ('resize-x2', lambda: photo.resize((2 * w, 2 * h), Image.NEAREST)),
        ('resize-x3', lambda: photo.resize((3 * w, 3 * h), Image.NEAREST)),
        ('resize-half', lambda: photo.resize((w // 2, h // 2), Image.NEAREST)),
        ('resize-1024x768', lambda: photo.resize((1024, 768), Image.NEAREST)),
    ]
    for name, operation in operations:
        best = float('inf')
        for _ in range(rounds):
            start = time.perf_counter()
            operation()
            best = min(best, time.perf_counter() - start)
        print(name, best)


main()
