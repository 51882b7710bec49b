#!/usr/bin/env python3
"""Whole-process comparison: glimra-tool against giflib, Pillow and
ImageMagick programs doing the same job, on 2400 x 1600 pictures that
ImageMagick writes (a corpus photo scaled up, plain and interlaced, and a
flat illustration).

  bench/whole_process.py BUILD_DIR [ROUNDS]

Each round runs every program once, in turn, so that all share the machine's
state; the table gives median CPU seconds (user + system) and median peak
memory over the rounds, and our CPU over each peer's (below 1 is faster).
"""
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PHOTO = os.path.join(HERE, '..', '..', 'shared', 'corpus', 'files', 'bmp', 'deb-libsdl2-tests', 'testyuv.bmp')
PYTHON = '/usr/bin/python3'  # the Debian interpreter, which has Pillow
PILLOW_CONVERT = 'import sys\nfrom PIL import Image\nImage.open(sys.argv[1]).save(sys.argv[2])'
PILLOW_RESIZE = ('import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n'
                 'im.resize((2 * im.width, 2 * im.height), Image.NEAREST).save(sys.argv[2])')
FLAT = ("-size 2400x1600 'xc:#f4f0e0' -fill '#c03020' -draw 'circle 700,600 700,150' -fill '#2050a0' "
        "-draw 'rectangle 1300,250 2150,1100' -fill '#20a050' -draw 'polygon 250,1500 1100,950 1800,1550' "
        "-fill '#202020' -draw 'rectangle 0,1400 2400,1470' -colors 256 +dither")


def sh(command):
    subprocess.run(command, shell=True, check=True)


def make_pictures(work):
    """The table's input files; ImageMagick writes every one."""
    photo = os.path.abspath(PHOTO)
    if not os.path.exists(photo):
        sys.exit('whole_process.py: the corpus photo is missing: ' + photo)
    files = {
        'photo.gif': f"convert '{photo}' -resize 2400x1600! -colors 256 '{work}/photo.gif'",
        'photo-interlaced.gif': f"convert '{work}/photo.gif' -interlace GIF '{work}/photo-interlaced.gif'",
        'flat.gif': f"convert {FLAT} '{work}/flat.gif'",
        'photo.bmp': f"convert '{work}/photo.gif' -type Palette -compress None BMP3:'{work}/photo.bmp'",
        'flat.bmp': f"convert '{work}/flat.gif' -type Palette -compress None BMP3:'{work}/flat.bmp'",
        'tiny.gif': f"convert -size 16x1 xc:red '{work}/tiny.gif'",
    }
    for name, command in files.items():
        if not os.path.exists(os.path.join(work, name)):
            sh(command)


def run_measured(measure, argv):
    """CPU seconds (user + system) and peak resident MiB of one process."""
    done = subprocess.run([measure] + argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    report = done.stderr.decode().rsplit('measure: ', 1)
    if done.returncode != 0 or len(report) != 2:
        sys.exit('whole_process.py: failed: ' + ' '.join(argv) + '\n' + done.stderr.decode())
    cpu, peak_kib = report[1].split()
    return float(cpu), int(peak_kib) / 1024.0


def jobs(build, work):
    tool = os.path.join(build, 'glimra/tools/glimra-tool')
    gif2bmp = os.path.join(build, 'bench/giflib_gif_to_bmp')
    bmp2gif = os.path.join(build, 'bench/giflib_bmp_to_gif')
    out = os.path.join(work, 'out')
    table = []
    for label, source in (('GIF→BMP photo 256 colours', 'photo.gif'),
                          ('GIF→BMP photo interlaced', 'photo-interlaced.gif'),
                          ('GIF→BMP flat illustration', 'flat.gif'),
                          ('GIF→BMP 16 × 1 (fixed cost)', 'tiny.gif')):
        src = os.path.join(work, source)
        table.append((label, {
            'glimra': [tool, 'convert', src, out + '.bmp'],
            'giflib': [gif2bmp, src, out + '-giflib.bmp'],
            'Pillow': [PYTHON, '-c', PILLOW_CONVERT, src, out + '-pillow.bmp'],
            'ImageMagick': ['convert', src, 'BMP3:' + out + '-magick.bmp'],
        }))
    for label, source in (('BMP→GIF photo 8-bit', 'photo.bmp'), ('BMP→GIF flat illustration 8-bit', 'flat.bmp')):
        src = os.path.join(work, source)
        table.append((label, {
            'glimra': [tool, 'convert', src, out + '.gif'],
            'giflib': [bmp2gif, src, out + '-giflib.gif'],
            'Pillow': [PYTHON, '-c', PILLOW_CONVERT, src, out + '-pillow.gif'],
            'ImageMagick': ['convert', src, out + '-magick.gif'],
        }))
    src = os.path.join(work, 'photo.bmp')
    table.append(('resize × 2 photo 8-bit', {
        'glimra': [tool, 'resize', src, out + '-x2.bmp', '--times', '2'],
        'Pillow': [PYTHON, '-c', PILLOW_RESIZE, src, out + '-x2-pillow.bmp'],
        'ImageMagick': ['convert', src, '-sample', '200%', 'BMP3:' + out + '-x2-magick.bmp'],
    }))
    return table


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    work = os.path.join(build, 'whole_process')
    os.makedirs(work, exist_ok=True)
    make_pictures(work)
    table = jobs(build, work)
    measure = os.path.join(build, 'bench/measure')
    samples = {}
    for _ in range(rounds):
        for label, programs in table:
            for who, argv in programs.items():
                samples.setdefault((label, who), []).append(run_measured(measure, argv))
    peers = ('giflib', 'Pillow', 'ImageMagick')
    print(f"{'job':34} {'glimra CPU ms':>13} {'MiB':>6} | " +
          ' | '.join(f"{p + ' ms':>14} {'MiB':>6} {'ratio':>5}" for p in peers))
    for label, programs in table:
        def median(who, index):
            return statistics.median(s[index] for s in samples[(label, who)])
        ours = median('glimra', 0)
        cells = []
        for peer in peers:
            if peer not in programs:
                cells.append(f"{'—':>14} {'':>6} {'':>5}")
                continue
            theirs = median(peer, 0)
            cells.append(f"{1000 * theirs:14.1f} {median(peer, 1):6.1f} {ours / theirs:5.2f}")
        print(f"{label:34} {1000 * ours:13.1f} {median('glimra', 1):6.1f} | " + ' | '.join(cells))
    print(f"\n{rounds} rounds; medians of CPU (user + system) and peak resident memory; ratio = glimra / peer")


if __name__ == '__main__':
    main()
