#!/usr/bin/env python3
"""Whole-process comparison: glimra-tool against giflib, Pillow and
ImageMagick programs doing the same job, on 2400 x 1600 pictures that
ImageMagick writes (a corpus photo scaled up, plain and interlaced, and a
flat illustration), on the corpus's own pictures at their own size (its
photo, and its largest GIF, a 1280 x 1067 screenshot with 12-bit codes), and
on the batch of every GIF the corpus says decodes, one process each.

  bench/whole_process.py BUILD_DIR [ROUNDS]

Each round runs every program once, in turn, so that all share the machine's
state; PIN=N runs every process on processor N. The table gives, per
program, the median elapsed milliseconds (as a user waits: from fork to
exit), the median CPU milliseconds (user + system) and the median peak
memory over the rounds, and our elapsed time over each peer's (below 1 is
faster; the CPU ratio follows in brackets).
"""
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, '..', '..', 'shared', 'corpus')
PHOTO = os.path.join(CORPUS, 'files', 'bmp', 'deb-libsdl2-tests', 'testyuv.bmp')
SCREENSHOT = os.path.join(CORPUS, 'files', 'gif', 'image-gif', 'benches', 'samples', 'test.gif')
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
        'corpus-photo.gif': f"convert '{photo}' -colors 256 '{work}/corpus-photo.gif'",
    }
    for name, command in files.items():
        if not os.path.exists(os.path.join(work, name)):
            sh(command)


def corpus_gifs():
    """Every GIF of the corpus that its manifest says decodes."""
    with open(os.path.join(CORPUS, 'MANIFEST.tsv'), encoding='utf-8') as manifest:
        rows = [line.rstrip('\n').split('\t') for line in manifest][1:]
    return [os.path.join(CORPUS, row[0]) for row in rows if row[2] == 'gif' and row[5] == 'decode']


def remove_outputs(work):
    """Every job writes a new file, as a conversion usually does: one that
    replaces a file waits for the disk on purpose (glimra-tool then flushes
    it before the rename), which the peers never do."""
    for name in os.listdir(work):
        if name.startswith('out'):
            os.remove(os.path.join(work, name))


def run_measured(measure, work, argv, failures_allowed=False):
    """Elapsed seconds, CPU seconds (user + system) and peak resident MiB of
    one process writing into work."""
    remove_outputs(work)
    pin = os.environ.get('PIN')
    command = [measure] + (['taskset', '-c', pin] if pin else []) + argv
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    report = done.stderr.decode().rsplit('measure: ', 1)
    if (done.returncode != 0 and not failures_allowed) or len(report) != 2:
        sys.exit('whole_process.py: failed: ' + ' '.join(argv) + '\n' + done.stderr.decode())
    cpu, peak_kib, elapsed = report[1].split()
    return float(elapsed), float(cpu), int(peak_kib) / 1024.0


class Batch:
    """One program run on every file in turn, measured as the sum of its
    processes (peak: the largest)."""

    def __init__(self, files, argv_for):
        self.files = files
        self.argv_for = argv_for

    def run(self, measure, work):
        runs = [run_measured(measure, work, self.argv_for(f), failures_allowed=True) for f in self.files]
        return sum(r[0] for r in runs), sum(r[1] for r in runs), max(r[2] for r in runs)


def jobs(build, work):
    tool = os.path.join(build, 'glimra/tools/glimra-tool')
    gif2bmp = os.path.join(build, 'bench/giflib_gif_to_bmp')
    bmp2gif = os.path.join(build, 'bench/giflib_bmp_to_gif')
    out = os.path.join(work, 'out')
    table = []
    for label, src in (('GIF→BMP photo 256 colours', os.path.join(work, 'photo.gif')),
                       ('GIF→BMP photo interlaced', os.path.join(work, 'photo-interlaced.gif')),
                       ('GIF→BMP flat illustration', os.path.join(work, 'flat.gif')),
                       ('GIF→BMP corpus photo 555 × 333', os.path.join(work, 'corpus-photo.gif')),
                       ('GIF→BMP corpus screenshot 1280 × 1067', os.path.abspath(SCREENSHOT)),
                       ('GIF→BMP 16 × 1 (fixed cost)', os.path.join(work, 'tiny.gif'))):
        table.append((label, {
            'glimra': [tool, 'convert', src, out + '.bmp'],
            'giflib': [gif2bmp, src, out + '-giflib.bmp'],
            'Pillow': [PYTHON, '-c', PILLOW_CONVERT, src, out + '-pillow.bmp'],
            'ImageMagick': ['convert', src, 'BMP3:' + out + '-magick.bmp'],
        }))
    gifs = corpus_gifs()
    table.append((f'GIF→BMP batch: {len(gifs)} corpus GIFs', {
        'glimra': Batch(gifs, lambda f: [tool, 'convert', f, out + '-batch.bmp']),
        'giflib': Batch(gifs, lambda f: [gif2bmp, f, out + '-batch-giflib.bmp']),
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
            for who, job in programs.items():
                sample = job.run(measure, work) if isinstance(job, Batch) else run_measured(measure, work, job)
                samples.setdefault((label, who), []).append(sample)
    peers = ('giflib', 'Pillow', 'ImageMagick')
    print(f"{'job':38} {'glimra ms':>9} {'cpu':>7} {'MiB':>5} | " +
          ' | '.join(f"{p + ' ms':>14} {'cpu':>7} {'MiB':>5} {'ratio (cpu)':>12}" for p in peers))
    for label, programs in table:
        def median(who, index):
            return statistics.median(s[index] for s in samples[(label, who)])
        ours, ours_cpu = median('glimra', 0), median('glimra', 1)
        cells = []
        for peer in peers:
            if peer not in programs:
                cells.append(f"{'—':>14} {'':>7} {'':>5} {'':>12}")
                continue
            theirs, theirs_cpu = median(peer, 0), median(peer, 1)
            ratios = f"{ours / theirs:.2f} ({ours_cpu / theirs_cpu:.2f})"
            cells.append(f"{1000 * theirs:14.1f} {1000 * theirs_cpu:7.1f} {median(peer, 2):5.1f} {ratios:>12}")
        print(f"{label:38} {1000 * ours:9.1f} {1000 * ours_cpu:7.1f} {median('glimra', 2):5.1f} | " + ' | '.join(cells))
    print(f"\n{rounds} rounds; medians of elapsed time, CPU (user + system) and peak resident memory;"
          " ratio = glimra / peer in elapsed time (in CPU time)")


if __name__ == '__main__':
    main()
