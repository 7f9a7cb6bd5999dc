#!/usr/bin/python3
"""Start-up of the program's page against the bare Qt window's, in Chromium.

From navigation to the first frame: the `schoolmath-first-frame` mark both
programs leave in the page's performance timeline once their first window
is composed on the canvas (its startTime counts from the navigation's
start). Both pages are served by the same static server on 127.0.0.1
(tests/web/chromium.py), in turns: each round measures both, in an order
that alternates from round to round, so that a slower spell of the machine
falls on both alike.

- first visit: every load in a browser of its own with a fresh profile, so
  nothing is cached (HTTP cache, compiled code, service worker);
- return visit: one profile per page, visited once before the rounds; every
  round starts the browser again on that profile, which keeps the HTTP
  cache, the compiled WebAssembly and, where the page has one, its service
  worker.

    startup.py --program DIR/index.html --bare DIR/page.html [--rounds 20] [--json out.json]
"""

import argparse
import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import chromium  # noqa: E402

MARK = 'schoolmath-first-frame'


def first_frame(browser, url, width, height, timeout=120):
    """Milliseconds from the navigation's start to the first-frame mark."""
    page = browser.new_page(width=width, height=height)
    try:
        page.navigate(url, wait=None)
        deadline = time.monotonic() + timeout
        while True:
            found = page.evaluate("performance.getEntriesByName(%s).map(m => m.startTime)" % json.dumps(MARK))
            if found:
                return found[0]
            if time.monotonic() > deadline:
                raise TimeoutError('%s: no first frame in %s s' % (url, timeout))
            time.sleep(0.02)
    finally:
        page.close()


def visit(url, profile, width, height):
    with chromium.Chromium(profile=profile, window_size=(width, height)) as browser:
        return first_frame(browser, url, width, height)


def summary(values):
    return {'min': min(values), 'median': statistics.median(values), 'max': max(values)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--program', required=True, help='the program\'s page (a file in its folder)')
    parser.add_argument('--bare', required=True, help='the bare window\'s page (a file in its folder)')
    parser.add_argument('--rounds', type=int, default=20)
    parser.add_argument('--size', default='1280x1024')
    parser.add_argument('--json', help='where to write every figure')
    args = parser.parse_args()
    width, height = map(int, args.size.split('x'))

    pages = {'program': os.path.abspath(args.program), 'bare': os.path.abspath(args.bare)}
    routes = {'/%s/' % name: os.path.dirname(path) for name, path in pages.items()}
    results = {'first': {n: [] for n in pages}, 'return': {n: [] for n in pages}}
    kept = {n: tempfile.mkdtemp(prefix='schoolmath-bench-%s-' % n) for n in pages}
    try:
        with chromium.StaticServer(routes) as server:
            urls = {n: server.url('/%s/%s' % (n, os.path.basename(p))) for n, p in pages.items()}
            for name in pages:   # the visit before the return visits
                visit(urls[name], kept[name], width, height)
            for round_ in range(args.rounds):
                order = list(pages) if round_ % 2 == 0 else list(reversed(pages))
                for name in order:
                    fresh = tempfile.mkdtemp(prefix='schoolmath-bench-fresh-')
                    try:
                        results['first'][name].append(visit(urls[name], fresh, width, height))
                    finally:
                        shutil.rmtree(fresh, ignore_errors=True)
                for name in order:
                    results['return'][name].append(visit(urls[name], kept[name], width, height))
                print('round %2d: first %s, return %s' % (
                    round_ + 1,
                    ' '.join('%s %.0f ms' % (n, results['first'][n][-1]) for n in pages),
                    ' '.join('%s %.0f ms' % (n, results['return'][n][-1]) for n in pages)), flush=True)
    finally:
        for folder in kept.values():
            shutil.rmtree(folder, ignore_errors=True)

    report = {}
    print('\n%-13s %-26s %-26s %s' % ('visit', 'program min/median/max', 'bare min/median/max', 'ratio of medians'))
    for kind in ('first', 'return'):
        program, bare = (summary(results[kind][n]) for n in ('program', 'bare'))
        ratios = [p / b for p, b in zip(results[kind]['program'], results[kind]['bare'])]
        report[kind] = {'program': program, 'bare': bare, 'ratio': program['median'] / bare['median'],
                        'round_ratios': summary(ratios), 'raw': results[kind]}
        print('%-13s %-26s %-26s %.2f (per round %.2f..%.2f)' % (
            kind, '%.0f / %.0f / %.0f ms' % tuple(program.values()), '%.0f / %.0f / %.0f ms' % tuple(bare.values()),
            report[kind]['ratio'], min(ratios), max(ratios)))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(report, f, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
