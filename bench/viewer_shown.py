#!/usr/bin/env python3
"""When the viewer shows a photo whole, from exec, beside feh and beside the
floor (the plainest Qt 6 program showing the picture from its raw pixels,
so that nothing is decoded: Qt's start, its X connection and one paint) on the same X server (an Xvfb of its own, no
window manager, so that every window lands at the top left); at 2400 x 1600
and at 4000 x 3000.

  bench/viewer_shown.py BUILD_DIR [ROUNDS]

Needs the pictures of bench/whole_process.py (run it once first). Rounds
alternate the viewers; the table gives median milliseconds until the
picture's last row is on the screen and median peak memory.
"""
import os
import statistics
import subprocess
import sys


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '4096x3072x24', '-nolisten', 'tcp'],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit('viewer_shown.py: Xvfb did not start')
        number += chunk
    os.close(read)
    return server, ':' + number.decode().strip()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    work = os.path.join(build, 'whole_process')
    photo = os.path.join(work, 'photo.gif')
    if not os.path.exists(photo):
        sys.exit('viewer_shown.py: run bench/whole_process.py first for ' + photo)
    large = os.path.join(work, 'photo-4000x3000.gif')
    if not os.path.exists(large):
        subprocess.run(['convert', photo, '-resize', '4000x3000!', '-colors', '256', large], check=True)
    for gif in (photo, large):
        pixels = gif[:-len('.gif')] + '.bgra'
        if not os.path.exists(pixels):
            subprocess.run(['convert', gif, '-depth', '8', 'BGRA:' + pixels], check=True)
    probe = os.path.join(build, 'bench', 'x_shown')
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM='xcb')
    try:
        for label, picture, size in (('2400 x 1600', photo, ('2400', '1600')),
                                     ('4000 x 3000', large, ('4000', '3000'))):
            viewers = {
                'glimra': [os.path.join(build, 'glimra', 'tools', 'glimra'), picture],
                'feh': ['feh', picture],
                'Qt floor': [os.path.join(build, 'bench', 'qt_shown'), picture[:-len('.gif')] + '.bgra', *size],
            }
            samples = {name: [] for name in viewers}
            for _ in range(rounds):
                for name, argv in viewers.items():
                    done = subprocess.run([probe, picture] + argv, env=env, capture_output=True, text=True)
                    fields = done.stdout.split()
                    if done.returncode != 0 or len(fields) != 3:
                        sys.exit(f'viewer_shown.py: {name} never showed the picture whole\n{done.stderr}')
                    samples[name].append((float(fields[1]), int(fields[2]) / 1024.0))
            print(f"{label}: {'viewer':8} {'shown ms':>9} {'peak MiB':>9} {'/ feh':>6}   (medians of {rounds}; all ms)")
            feh = statistics.median(r[0] for r in samples['feh'])
            for name, runs in samples.items():
                shown = statistics.median(r[0] for r in runs)
                peak = statistics.median(r[1] for r in runs)
                print(f"{'':{len(label) + 2}}{name:8} {shown:9.1f} {peak:9.1f} {shown / feh:6.2f}   "
                      f"{' '.join(f'{r[0]:.0f}' for r in runs)}")
    finally:
        server.terminate()
        server.wait()


if __name__ == '__main__':
    main()
