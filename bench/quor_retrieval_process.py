#!/usr/bin/env python3
"""Whole-process comparison: a 10 MB document retrieved by quor-search
(--get, after its search step) from quor-server serving an index, against
the plainest TCP copy of the same file (bench/peers/plain_copy: sendfile on
the server's side, 1 MiB reads and writes on the client's), measured as
bench/whole_process.py measures (PIN=N runs the clients on processor N).

  bench/quor_retrieval_process.py BUILD_DIR [ROUNDS [LIBRARY]]

LIBRARY names another libquor.so.1 (an earlier build's, say), timed in the
same rounds through the same quor-search with --library.
QUOR_BENCH_PEER_SERVER names other builds' quor-server (':' between them),
each serving the same index beside ours, timed in the same rounds through
our quor-search.

Both servers run for the whole comparison; each round runs both clients
once, in turn. The table gives the median elapsed milliseconds (from fork to
exit, as a user waits), the median CPU milliseconds of the client process
(user + system), its median peak memory, and the ratio quor-search / plain
copy in elapsed time (in CPU time).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from whole_process import run_measured

SIZE = 10 << 20
LINE = b'payload line of the benchmark document, plain text\n'


def write_document(path):
    with open(path, 'wb') as out:
        whole = LINE * (SIZE // len(LINE))
        out.write(whole + b'x' * (SIZE - len(whole)))


def start(argv):
    """A server started with argv, and the port its first line names."""
    server = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = server.stdout.readline().decode()
    if not line.startswith('listening on '):
        sys.exit('quor_retrieval_process.py: no port from ' + argv[0])
    return server, int(line.split()[-1])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    tools = os.path.join(build, 'quor/tools')
    work = tempfile.mkdtemp(prefix='quor-retrieval-')
    os.chdir(work)  # the clients' files, quor.$$$ and test.out included, land there
    servers = []
    try:
        root = os.path.join(work, 'root')
        os.makedirs(root)
        document = os.path.join(root, 'large.txt')
        write_document(document)
        index = os.path.join(work, 'index')
        subprocess.run([os.path.join(tools, 'quor-index'), '--root', root, '--index', index], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        quor = start(server_argv(os.path.join(tools, 'quor-server'), index))
        servers.append(quor[0])
        plain = start([os.path.join(build, 'bench/plain_copy'), 'serve', document])
        servers.append(plain[0])
        search = [os.path.join(tools, 'quor-search'), '-s', 'bench.src', '--get', '1', '-o', 'got.txt', 'payload']
        measure = os.path.join(build, 'bench/measure')
        jobs = {'quor-search': (search, quor), 'plain copy': (
            [os.path.join(build, 'bench/plain_copy'), 'fetch', str(plain[1]), 'copied.txt'], plain)}
        if len(sys.argv) > 3:
            jobs['quor-search, LIBRARY'] = (search[:1] + ['--library', os.path.abspath(sys.argv[3])] + search[1:],
                                            quor)
        peers = [path for path in os.environ.get('QUOR_BENCH_PEER_SERVER', '').split(':') if path]
        for number, path in enumerate(peers, 1):
            peer = start(server_argv(os.path.abspath(path), index))
            servers.append(peer[0])
            jobs[f'quor-search, peer {number}'] = (search, peer)
            print(f'peer {number}: {path}')
        samples = {who: [] for who in jobs}
        for _ in range(rounds):
            for who, (argv, (server, port)) in jobs.items():
                with open(os.path.join(work, 'bench.src'), 'w') as source:
                    source.write(f'(:source\n :ip-name "127.0.0.1"\n :tcp-port {port}\n :database-name "bench"\n)\n')
                before = cpu_of(server.pid)
                measured = run_measured(measure, work, argv)
                samples[who].append(measured + (cpu_of(server.pid) - before,))
        for name in ('got.txt', 'copied.txt'):
            if os.path.getsize(os.path.join(work, name)) != SIZE:
                sys.exit('quor_retrieval_process.py: ' + name + ' is not the whole document')

        def median(who, index):
            return statistics.median(s[index] for s in samples[who])

        print(f"{'10 MB document':26} {'elapsed ms':>10} {'cpu ms':>7} {'MiB':>5} {'/ plain copy (cpu)':>19} "
              f"{'server cpu ms':>14}")
        for who in jobs:
            ratios = f"{median(who, 0) / median('plain copy', 0):.2f} ({median(who, 1) / median('plain copy', 1):.2f})"
            print(f"{who:26} {1000 * median(who, 0):10.1f} {1000 * median(who, 1):7.1f} {median(who, 2):5.1f} "
                  f"{ratios:>19} {1000 * statistics.mean(s[3] for s in samples[who]):14.1f}")
        print(f"\n{rounds} rounds, medians of elapsed time, CPU (user + system) and peak resident memory; "
              "the server's CPU is the mean (the kernel counts it in ticks)")
    finally:
        for server in servers:
            server.terminate()
            server.wait()
        shutil.rmtree(work, ignore_errors=True)


def server_argv(server, index):
    """The command serving index with server, its request log off when it has one."""
    helped = subprocess.run([server, '--help'], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    quiet = ['--quiet'] if b'--quiet' in helped.stdout else []
    return [server, '--index', index, '--database', 'bench', '--port', '0'] + quiet


def cpu_of(pid):
    """The CPU seconds (user + system) process pid has used so far."""
    with open(f'/proc/{pid}/stat') as stat:
        fields = stat.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


if __name__ == '__main__':
    main()
