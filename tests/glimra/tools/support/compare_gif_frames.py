#!/usr/bin/python3
"""Compares glimra-tool's composed frames of GIFs with ImageMagick's
coalesced frames (convert IN -coalesce) and Pillow's (ImageSequence, each
frame converted to RGBA): pixel for pixel on opaque pixels, and in which
pixels are transparent.

  compare_gif_frames.py GLIMRA_TOOL [--require] [--table] GIF...

glimra-tool frames writes each frame twice, over two backgrounds: a pixel
that differs between the two is transparent. One line per file; with
--table a Markdown table. With --require the exit status is 1 unless every
frame of every file matches at least one of the references, and each file
has as many frames as the references agree on.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageSequence

BACKGROUNDS = ('ff00ff', '00ff00')


def binary_rgba(image):
    """RGBA with alpha 0 or 255 and the colour of a transparent pixel zeroed."""
    rgba = image.convert('RGBA')
    alpha = rgba.getchannel('A').point(lambda a: 255 if a >= 128 else 0)
    clear = Image.new('RGBA', rgba.size, (0, 0, 0, 0))
    rgba.putalpha(alpha)
    return Image.composite(rgba, clear, alpha)


def ours(tool, path, work):
    """Our frames as RGBA, and the tool's exit code and stderr."""
    runs = []
    for background in BACKGROUNDS:
        out = os.path.join(work, 'ours-' + background)
        os.mkdir(out)
        done = subprocess.run([tool, 'frames', path, out, '--background', background], capture_output=True)
        names = sorted(n for n in os.listdir(out) if n.startswith('frame-'))
        runs.append(([Image.open(os.path.join(out, n)).convert('RGB') for n in names], done))
    frames = []
    for first, second in zip(runs[0][0], runs[1][0]):
        differs = ImageChops.difference(first, second).convert('L').point(lambda v: 255 if v else 0)
        opaque = ImageChops.invert(differs)
        rgba = first.convert('RGBA')
        rgba.putalpha(opaque)
        frames.append(Image.composite(rgba, Image.new('RGBA', rgba.size, (0, 0, 0, 0)), opaque))
    done = runs[0][1]
    return frames, done.returncode, done.stderr.decode(errors='replace').strip()


def imagemagick(path, work):
    out = os.path.join(work, 'im')
    os.mkdir(out)
    done = subprocess.run(['convert', path, '-coalesce', 'PNG32:' + os.path.join(out, 'f-%05d.png')],
                          capture_output=True)
    names = sorted(n for n in os.listdir(out) if n.endswith('.png'))
    if done.returncode != 0 and not names:
        return None
    return [binary_rgba(Image.open(os.path.join(out, n))) for n in names]


def pillow(path):
    """Pillow's frames; for a file it cannot read to its end, those it read."""
    frames = []
    try:
        with Image.open(path) as image:
            for frame in ImageSequence.Iterator(image):
                frames.append(binary_rgba(frame.convert('RGBA')))
    except Exception:
        pass
    return frames or None


def mismatch(a, b):
    """Pixels that differ (opaque colour or transparency); -1 for other sizes."""
    if a.size != b.size:
        return -1
    if a.tobytes() == b.tobytes():
        return 0
    bands = ImageChops.difference(a, b).split()
    any_band = bands[0]
    for band in bands[1:]:
        any_band = ImageChops.lighter(any_band, band)
    return any_band.point(lambda v: 255 if v else 0).histogram()[255]


def frames_matching(mine, theirs):
    if theirs is None:
        return None
    return sum(1 for a, b in zip(mine, theirs) if mismatch(a, b) == 0)


def compare(tool, path):
    with tempfile.TemporaryDirectory() as work:
        mine, code, err = ours(tool, path, work)
        im = imagemagick(path, work)
        pil = pillow(path)
    row = {'file': path, 'ours': len(mine), 'code': code, 'stderr': err,
           'im': None if im is None else len(im), 'pil': None if pil is None else len(pil),
           'im_same': frames_matching(mine, im), 'pil_same': frames_matching(mine, pil)}
    per_frame_ok = True
    for i, frame in enumerate(mine):
        good = any(ref is not None and i < len(ref) and mismatch(frame, ref[i]) == 0 for ref in (im, pil))
        per_frame_ok &= good
    counts = [n for n in (row['im'], row['pil']) if n is not None]
    agreed = counts and all(n == counts[0] for n in counts)
    row['ok'] = per_frame_ok and (not agreed or row['ours'] == counts[0]) and row['ours'] > 0
    return row


def cell(same, total):
    return '-' if total is None else f'{same}/{total}'


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    tool = argv[0]
    require = '--require' in argv
    table = '--table' in argv
    files = [a for a in argv[1:] if not a.startswith('--')]
    rows = [compare(tool, f) for f in files]
    if table:
        print('| file | frames (ours / IM / Pillow) | same as IM | same as Pillow | exit | note |')
        print('|---|---|---|---|---|---|')
    for r in rows:
        counts = f"{r['ours']} / {r['im'] if r['im'] is not None else '-'} / {r['pil'] if r['pil'] is not None else '-'}"
        im_cell = cell(r['im_same'], r['ours'] if r['im'] is not None else None)
        pil_cell = cell(r['pil_same'], r['ours'] if r['pil'] is not None else None)
        note = r['stderr'].replace('\n', ' ')[:80]
        if table:
            print(f"| {os.path.basename(r['file'])} | {counts} | {im_cell} | {pil_cell} | {r['code']} | {note} |")
        else:
            print(f"{'ok  ' if r['ok'] else 'DIFF'} {r['file']}: frames {counts}; IM {im_cell}; Pillow {pil_cell}; "
                  f"exit {r['code']} {note}")
    if require and not all(r['ok'] for r in rows):
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
