#!/usr/bin/env python3
"""Whole-process comparison of decoding every frame of the corpus's largest
animated GIFs: glimra-tool frames against giflib (DGifSlurp and the
composition in bench/peers/giflib_frames.cpp) and Pillow (ImageSequence,
each frame converted), each writing every composed frame as a 24-bit BMP.

  bench/gif_frames.py BUILD_DIR [ROUNDS] [FILES]

Each round runs every program once on each file, in turn; the table gives
median elapsed and CPU seconds (user + system) and peak memory, and our CPU
over each peer's (below 1 is faster).
"""
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, '..', '..', 'shared', 'corpus')
PYTHON = '/usr/bin/python3'  # the Debian interpreter, which has Pillow
PILLOW_FRAMES = ('import sys\nfrom PIL import Image, ImageSequence\n'
                 'for i, f in enumerate(ImageSequence.Iterator(Image.open(sys.argv[1]))):\n'
                 '    f.convert("RGB").save("%s/frame-%04d.bmp" % (sys.argv[2], i + 1))\n')


def largest_animations(count):
    """The animated GIFs of the corpus with the most composed pixels."""
    with open(os.path.join(CORPUS, 'MANIFEST.tsv'), encoding='utf-8') as manifest:
        rows = [line.rstrip('\n').split('\t') for line in manifest][1:]
    sized = []
    for row in rows:
        if row[2] != 'gif' or 'multiframe' not in row[4].split(',') or row[5] not in ('decode', 'either'):
            continue
        path = os.path.join(CORPUS, row[0])
        with subprocess.Popen([PYTHON, '-c', 'import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n'
                               'print(im.width * im.height * getattr(im, "n_frames", 1))', path],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL) as probe:
            out = probe.stdout.read().strip()
        if out:
            sized.append((int(out), path))
    return [p for _, p in sorted(sized, reverse=True)[:count]]


def run_measured(measure, argv, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    done = subprocess.run([measure] + argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    report = done.stderr.decode().rsplit('measure: ', 1)
    if len(report) != 2:
        sys.exit('gif_frames.py: failed: ' + ' '.join(argv) + '\n' + done.stderr.decode())
    cpu, peak_kib, elapsed = report[1].split()
    return float(elapsed), float(cpu), int(peak_kib) / 1024.0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    if not os.path.isdir(CORPUS):
        sys.exit('gif_frames.py: the corpus is missing: ' + CORPUS)
    measure = os.path.join(build, 'bench', 'measure')
    work = os.path.join(build, 'gif_frames')
    programs = {
        'glimra': lambda f, out: [os.path.join(build, 'glimra/tools/glimra-tool'), 'frames', f, out],
        'giflib': lambda f, out: [os.path.join(build, 'bench/giflib_frames'), f, out],
        'Pillow': lambda f, out: [PYTHON, '-c', PILLOW_FRAMES, f, out],
    }
    files = largest_animations(count)
    print('| file | program | elapsed (s) | CPU (s) | peak (MiB) | our CPU / its CPU |')
    print('|---|---|---|---|---|---|')
    for f in files:
        samples = {name: [] for name in programs}
        for _ in range(rounds):
            for name, argv_for in programs.items():
                out = os.path.join(work, name)
                samples[name].append(run_measured(measure, argv_for(f, out), out))
        medians = {name: [statistics.median(r[i] for r in runs) for i in range(3)] for name, runs in samples.items()}
        ours = medians['glimra'][1]
        for name, (elapsed, cpu, peak) in medians.items():
            ratio = '' if name == 'glimra' else f'{ours / cpu:.2f}'
            print(f'| {os.path.basename(f)} | {name} | {elapsed:.3f} | {cpu:.3f} | {peak:.1f} | {ratio} |')


if __name__ == '__main__':
    main()
