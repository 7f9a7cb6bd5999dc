#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lighthouse on the program's page against the bare Qt window's, in Chromium.

Lighthouse 12.2.3 (it runs on Node 18.16 or later) is installed once into a
cache outside the tree, under a lock so that two runs at once install it
once. Both pages are copied side by side, every text and WebAssembly file
compressed beside itself with Debian's brotli (-q 11), and served on
127.0.0.1 by one server that sends the .br file to a browser that accepts
it, as a web server set up for the page would. Lighthouse starts Debian's
Chromium headless with the test browser's quiet switches (no background
networking), in its mobile and desktop presets; the runs alternate between
the pages (program, bare, program, bare...), so that a slower spell of the
machine falls on both. The medians are printed side by side.

    lighthouse.py --program DIR/index.html --bare DIR/page.html [--runs 5] [--out DIR]
    lighthouse.py ... --page NAME=DIR/index.html     (another page, in the same turns)
"""

import argparse
import fcntl
import functools
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import chromium  # noqa: E402

VERSION = '12.2.3'
CACHE = os.environ.get('SCHOOLMATH_LIGHTHOUSE', '/var/cache/schoolmath/lighthouse-' + VERSION)
COMPRESSED = ('.wasm', '.js', '.mjs', '.html', '.css', '.json', '.webmanifest', '.svg', '.txt', '.tsv')
PRESETS = ('mobile', 'desktop')
TIMINGS = [('tbt', 'total-blocking-time'), ('fcp', 'first-contentful-paint'),
           ('lcp', 'largest-contentful-paint')]


def install():
    """The Lighthouse command line in the cache, installed there first if missing."""
    cli = os.path.join(CACHE, 'node_modules', 'lighthouse', 'cli', 'index.js')
    if os.path.exists(cli):
        return cli
    os.makedirs(os.path.dirname(CACHE), exist_ok=True)
    with open(CACHE + '.lock', 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(cli):
            # Into a folder beside the cache, renamed when complete: a run
            # stopped half-way leaves no cache that looks installed.
            staging = tempfile.mkdtemp(prefix=os.path.basename(CACHE) + '-', dir=os.path.dirname(CACHE))
            os.chmod(staging, 0o755)
            subprocess.run(['npm', 'install', '--prefix', staging, '--save-exact', '--no-audit', '--no-fund',
                            'lighthouse@' + VERSION], check=True, stdout=sys.stderr)
            os.rename(staging, CACHE)
    return cli


def lay_out(pages, root):
    """Each page's folder copied to root/NAME/, with a .br beside every compressible file."""
    shutil.rmtree(root, ignore_errors=True)
    for name, path in pages.items():
        shutil.copytree(os.path.dirname(path), os.path.join(root, name))
    files = [os.path.join(folder, f) for folder, _, names in os.walk(root) for f in names
             if f.endswith(COMPRESSED)]
    subprocess.run(['brotli', '-k', '-f', '-q', '11'] + files, check=True)


class BrotliHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **chromium.MIME_TYPES)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        accepted = [e.split(';')[0].strip() for e in self.headers.get('Accept-Encoding', '').split(',')]
        if 'br' not in accepted or not os.path.isfile(path + '.br'):
            return super().send_head()
        f = open(path + '.br', 'rb')
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'br')
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return f

    def log_message(self, format, *args):
        pass


def chrome_flags():
    # The test browser's switches, with the sandbox left on but for root,
    # whom Chromium refuses to start sandboxed.
    flags = [f for f in chromium.Chromium.QUIET if f != '--no-sandbox'] + ['--headless=new']
    return flags + (['--no-sandbox'] if os.geteuid() == 0 else [])


def run(cli, url, preset, report):
    command = ['node', cli, url, '--quiet', '--output=json', '--output-path=' + report,
               '--only-categories=performance,accessibility', '--chrome-flags=' + ' '.join(chrome_flags())]
    if preset == 'desktop':
        command.append('--preset=desktop')
    subprocess.run(command, check=True, env=dict(os.environ, CHROME_PATH=chromium.CHROMIUM))
    with open(report) as f:
        result = json.load(f)
    audits = result['audits']
    accessibility = result['categories']['accessibility']
    figures = {'performance': result['categories']['performance']['score'],
               'accessibility': accessibility['score'],
               'failing': sorted(a['id'] for a in accessibility['auditRefs']
                                 if a['weight'] > 0 and audits[a['id']]['score'] not in (None, 1))}
    for key, audit in TIMINGS:
        figures[key] = audits[audit]['numericValue']
    figures['load'] = os.getloadavg()[0]   # the machine's, as the run ends
    return figures


COLUMNS = [('performance', 'performance', '%.2f'), ('accessibility', 'accessibility', '%.2f'),
           ('tbt', 'TBT ms', '%.0f'), ('fcp', 'FCP ms', '%.0f'), ('lcp', 'LCP ms', '%.0f')]


def summarise(results, runs):
    """Prints the medians, program / bare, and returns them with every run."""
    names = next(iter(results.values())).keys()
    print('\nLighthouse %s, medians of %d runs each (%s)' % (VERSION, runs, ' / '.join(names)))
    print('%-8s' % 'preset' + ''.join(' %-16s' % title for _, title, _ in COLUMNS)
          + ' failing accessibility audits (in how many runs)')
    report = {}
    for preset, pages in results.items():
        report[preset] = {}
        for name, figures in pages.items():
            medians = {key: statistics.median(f[key] for f in figures) for key, _, _ in COLUMNS}
            ids = sorted({a for f in figures for a in f['failing']})
            failing = {a: sum(a in f['failing'] for f in figures) for a in ids}
            report[preset][name] = dict(medians, failing=failing, runs=figures)
        medians = [' / '.join(form % report[preset][n][key] for n in pages) for key, _, form in COLUMNS]
        failing = [', '.join('%s (%d)' % a for a in report[preset][n]['failing'].items()) or '-' for n in pages]
        print('%-8s' % preset + ''.join(' %-16s' % m for m in medians) + ' ' + ' / '.join(failing))
    return report


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--program', required=True, help='the program\'s page (a file in its folder)')
    parser.add_argument('--bare', required=True, help='the bare window\'s page (a file in its folder)')
    parser.add_argument('--page', action='append', default=[], metavar='NAME=FILE',
                        help='another page to run in the same turns (a build before a change)')
    parser.add_argument('--runs', type=int, default=5, help='runs of each page in each preset')
    parser.add_argument('--out', default='build-web-bench/lighthouse',
                        help='where the served copies and the reports go')
    parser.add_argument('--json', help='where to write every figure')
    args = parser.parse_args()

    cli = install()
    pages = {'program': os.path.abspath(args.program), 'bare': os.path.abspath(args.bare)}
    pages.update((name, os.path.abspath(path)) for name, path in (p.split('=', 1) for p in args.page))
    served, reports = os.path.join(args.out, 'served'), os.path.join(args.out, 'reports')
    lay_out(pages, served)
    os.makedirs(reports, exist_ok=True)
    handler = functools.partial(BrotliHandler, directory=served)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    results = {p: {n: [] for n in pages} for p in PRESETS}
    try:
        for preset in PRESETS:
            for i in range(args.runs):
                for name, path in pages.items():
                    url = 'http://127.0.0.1:%d/%s/%s' % (port, name, os.path.basename(path))
                    figures = run(cli, url, preset, os.path.join(reports, '%s-%s-%d.json' % (name, preset, i + 1)))
                    results[preset][name].append(figures)
                    print('%-7s run %d %-7s performance %.2f accessibility %.2f tbt %5.0f fcp %5.0f lcp %5.0f '
                          '(load %.0f) %s' % (preset, i + 1, name, figures['performance'], figures['accessibility'],
                                              figures['tbt'], figures['fcp'], figures['lcp'], figures['load'],
                                              ' '.join(figures['failing'])), flush=True)
    finally:
        server.shutdown()

    report = summarise(results, args.runs)
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(report, f, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
