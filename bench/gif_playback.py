#!/usr/bin/env python3
"""CPU the viewer spends playing a small 25-frame-per-second GIF, beside
Qt's own animation player (a QLabel with a QMovie) on the same file and the
same X server (an Xvfb of its own).

  bench/gif_playback.py BUILD_DIR [SECONDS] [ROUNDS]

The GIF (160 x 120, 50 frames of 40 ms, looping for ever) is written with
Pillow. Each round plays it in each player for SECONDS (default 10), in
turn; the table gives the median CPU (user + system) as a share of one core
and the median peak memory.
"""
import os
import statistics
import subprocess
import sys

from viewer_shown import start_xvfb

PYTHON = '/usr/bin/python3'  # the Debian interpreter, which has Pillow
MAKE_GIF = r'''
import sys
from PIL import Image, ImageDraw
frames = []
for i in range(50):
    im = Image.new('P', (160, 120), 0)
    im.putpalette([255, 255, 255, 200, 40, 40, 40, 80, 200] + [0] * 759)
    d = ImageDraw.Draw(im)
    x = (i * 5) % 140
    d.rectangle([x, 40, x + 20, 60], fill=1)
    d.ellipse([70, (i * 3) % 100, 90, (i * 3) % 100 + 20], fill=2)
    frames.append(im)
frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=40, loop=0)
'''


def measured(measure, argv, seconds, env):
    done = subprocess.run([measure, 'timeout', '-s', 'TERM', str(seconds)] + argv, env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    report = done.stderr.decode().rsplit('measure: ', 1)
    if len(report) != 2:
        sys.exit('gif_playback.py: no measure for ' + ' '.join(argv) + '\n' + done.stderr.decode())
    cpu, peak_kib, elapsed = report[1].split()[:3]
    return float(cpu) / float(elapsed), int(peak_kib) / 1024.0


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    work = os.path.join(build, 'gif_playback')
    os.makedirs(work, exist_ok=True)
    picture = os.path.join(work, 'moving-25fps.gif')
    subprocess.run([PYTHON, '-c', MAKE_GIF, picture], check=True)
    measure = os.path.join(build, 'bench', 'measure')
    players = {
        'glimra': [os.path.join(build, 'glimra', 'tools', 'glimra'), picture],
        'QMovie': [os.path.join(build, 'bench', 'qmovie_player'), picture, str(seconds + 5)],
    }
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM='xcb')
    samples = {name: [] for name in players}
    try:
        for _ in range(rounds):
            for name, argv in players.items():
                samples[name].append(measured(measure, argv, seconds, env))
    finally:
        server.terminate()
        server.wait()
    print(f'{seconds:g} s of playback of {os.path.basename(picture)}, median of {rounds} rounds')
    print('| player | CPU (share of one core) | peak memory (MiB) |')
    print('|---|---|---|')
    for name, runs in samples.items():
        cpu = statistics.median(r[0] for r in runs)
        peak = statistics.median(r[1] for r in runs)
        print(f'| {name} | {100 * cpu:.2f} % | {peak:.1f} |')


if __name__ == '__main__':
    main()
