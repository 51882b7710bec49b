#!/usr/bin/env python3
"""When the viewer shows a 2400 x 1600 photo whole, from exec, beside feh on
the same X server (an Xvfb of its own, no window manager, so that both
windows land at the top left).

  bench/viewer_shown.py BUILD_DIR [ROUNDS]

Needs the pictures of bench/whole_process.py (run it once first). Rounds
alternate the two viewers; the table gives median milliseconds until the
picture's last row is on the screen and median peak memory.
"""
import os
import statistics
import subprocess
import sys


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '3200x2400x24', '-nolisten', 'tcp'],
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
    picture = os.path.join(build, 'whole_process', 'photo.gif')
    if not os.path.exists(picture):
        sys.exit('viewer_shown.py: run bench/whole_process.py first for ' + picture)
    probe = os.path.join(build, 'bench', 'x_shown')
    viewers = {
        'glimra': [os.path.join(build, 'glimra', 'tools', 'glimra'), picture],
        'feh': ['feh', picture],
    }
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM='xcb')
    samples = {name: [] for name in viewers}
    try:
        for _ in range(rounds):
            for name, argv in viewers.items():
                done = subprocess.run([probe, picture] + argv, env=env, capture_output=True, text=True)
                fields = done.stdout.split()
                if done.returncode != 0 or len(fields) != 3:
                    sys.exit(f'viewer_shown.py: {name} never showed the picture whole\n{done.stderr}')
                samples[name].append((float(fields[1]), int(fields[2]) / 1024.0))
    finally:
        server.terminate()
        server.wait()
    print(f"{'viewer':8} {'shown ms':>9} {'peak MiB':>9}   (medians of {rounds}; all ms: ...)")
    for name, runs in samples.items():
        shown = statistics.median(r[0] for r in runs)
        peak = statistics.median(r[1] for r in runs)
        print(f"{name:8} {shown:9.1f} {peak:9.1f}   {' '.join(f'{r[0]:.0f}' for r in runs)}")
    ratio = statistics.median(r[0] for r in samples['glimra']) / statistics.median(r[0] for r in samples['feh'])
    print(f"glimra / feh: {ratio:.2f}")


if __name__ == '__main__':
    main()
