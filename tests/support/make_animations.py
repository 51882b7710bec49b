#!/usr/bin/python3
"""Writes the animated GIFs of the frame and playback tests, byte by byte.

Usage: make_animations.py OUTDIR

anim.gif, a 4 x 3 screen (global colours red, green, blue, white; white the
background), looping for ever:
  1. 4 x 3 at 0,0, all red, leave in place, delay 0
  2. 2 x 2 at 1,1, green and blue (blue transparent), restore to background, delay 5
  3. 3 x 1 at 2,2 reaching past the screen, local colours black and yellow
     (yellow, black, yellow), restore to previous, delay 20
  4. 0 x 0 at 0,0 (no pixels)
  5. 1 x 1 at 0,0, blue, no control extension
cut.gif is anim.gif cut inside the data of its third frame; many.gif holds
10,000 frames of 1 x 1 and loops 65,535 times; transparent.gif is one 2 x 1
frame whose second pixel is transparent; slow.gif (no looping extension)
and slow-twice.gif (loop count 1) are two 2 x 1 frames of 10 s, red then
green; no-screen.gif has a logical screen 0 pixels wide.
"""
import os
import struct
import sys


def lzw_codes(min_size, pixels):
    """Every pixel as a code of its own, a clear code before the table would
    widen the codes: valid data any decoder reads."""
    clear = 1 << min_size
    width = min_size + 1
    codes = [clear]
    run = 0
    for p in pixels:
        if run == (1 << width) - clear - 2:
            codes.append(clear)
            run = 0
        codes.append(p)
        run += 1
    codes.append(clear + 1)
    bits = 0
    count = 0
    out = bytearray()
    for c in codes:
        bits |= c << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        piece = data[i:i + 255]
        out += bytes([len(piece)]) + piece
    return bytes(out) + b'\0'


def table(colours, entries):
    flat = b''.join(bytes(c) for c in colours)
    return flat + b'\0' * (3 * entries - len(flat))


def frame(left, top, width, height, pixels, delay=None, disposal=0, transparent=None, local=None):
    out = bytearray()
    if delay is not None:
        flags = (disposal << 2) | (1 if transparent is not None else 0)
        out += b'\x21\xf9\x04' + bytes([flags]) + struct.pack('<H', delay) + bytes([transparent or 0]) + b'\0'
    packed = 0
    if local:
        packed = 0x80
    out += b'\x2c' + struct.pack('<HHHH', left, top, width, height) + bytes([packed])
    if local:
        out += table(local, 2)
    out += bytes([2]) + sub_blocks(lzw_codes(2, pixels))
    return bytes(out)


def screen(width, height, colours, background, loop=None):
    out = b'GIF89a' + struct.pack('<HH', width, height) + bytes([0x81, background, 0]) + table(colours, 4)
    if loop is not None:
        out += b'\x21\xff\x0bNETSCAPE2.0\x03\x01' + struct.pack('<H', loop) + b'\0'
    return out


RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
COLOURS = [RED, GREEN, BLUE, WHITE]

out_dir = sys.argv[1]
frames = [
    frame(0, 0, 4, 3, [0] * 12, delay=0, disposal=1),
    frame(1, 1, 2, 2, [1, 2, 2, 1], delay=5, disposal=2, transparent=2),
    frame(2, 2, 3, 1, [1, 0, 1], delay=20, disposal=3, local=[(0, 0, 0), (255, 255, 0)]),
    frame(0, 0, 0, 0, [], delay=7, disposal=1),
    frame(0, 0, 1, 1, [2]),
]
anim = screen(4, 3, COLOURS, 3, loop=0) + b''.join(frames) + b'\x3b'
with open(os.path.join(out_dir, 'anim.gif'), 'wb') as f:
    f.write(anim)
third = anim.index(frames[2])
with open(os.path.join(out_dir, 'cut.gif'), 'wb') as f:
    f.write(anim[:third + len(frames[2]) - 4])
with open(os.path.join(out_dir, 'many.gif'), 'wb') as f:
    f.write(screen(1, 1, COLOURS, 3, loop=65535))
    one = frame(0, 0, 1, 1, [1], delay=0, disposal=1)
    f.write(one * 10000 + b'\x3b')
with open(os.path.join(out_dir, 'transparent.gif'), 'wb') as f:
    f.write(screen(2, 1, COLOURS, 3) + frame(0, 0, 2, 1, [0, 3], delay=0, transparent=3) + b'\x3b')
for name, loop in (('slow.gif', None), ('slow-twice.gif', 1)):
    with open(os.path.join(out_dir, name), 'wb') as f:
        f.write(screen(2, 1, COLOURS, 3, loop=loop) + frame(0, 0, 2, 1, [0, 0], delay=1000, disposal=1) +
                frame(0, 0, 2, 1, [1, 1], delay=1000, disposal=1) + b'\x3b')
with open(os.path.join(out_dir, 'no-screen.gif'), 'wb') as f:
    f.write(screen(0, 5, COLOURS, 3) + frame(0, 0, 1, 1, [1]) + b'\x3b')
