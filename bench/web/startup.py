#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of the program's page against the bare Qt window's, in Chromium.

From navigation to the first frame: the `schoolmath-first-frame` mark the
programs leave in the page's performance timeline once their first window
is composed on the canvas (its startTime counts from the navigation's
start). Both pages are served by the same static server on 127.0.0.1
(tests/web/chromium.py), in turns: each round measures every page, in an
order that changes from round to round, so that a slower spell of the
machine falls on all alike.

- first visit: every load in a browser of its own with a fresh profile, so
  nothing is cached (HTTP cache, compiled code, service worker);
- return visit: one profile per page, visited once before the rounds; every
  round starts the browser again on that profile, which keeps the HTTP
  cache, the compiled WebAssembly and, where the page has one, its service
  worker.

On a desktop page of 1280 × 1024 by default; --phone makes it a 412 × 915
phone at device pixel ratio 2.625: mobile emulation (the viewport meta tag
applies), touch, Android's Chrome as the user agent and its platform, and
the processor slowed down four times (Emulation.setCPUThrottlingRate).

    startup.py --program DIR/index.html --bare DIR/page.html [--rounds 20] [--json out.json]
    startup.py --phone ...                               (a phone, the same rounds)
    startup.py --page NAME=FILE ... --against NAME       (any pages, in the same rounds)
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
ANDROID = {'userAgent': 'Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) '
                        'Chrome/156.0.0.0 Mobile Safari/537.36', 'platform': 'Linux armv8l'}


class Device:
    def __init__(self, width, height, scale=1, mobile=False, cpu=1):
        self.width, self.height, self.scale, self.mobile, self.cpu = width, height, scale, mobile, cpu

    def emulate(self, page):
        page.set_viewport(self.width, self.height, self.scale, mobile=self.mobile)
        if self.mobile:
            page.enable_touch()
            page.send('Emulation.setUserAgentOverride', ANDROID)
        if self.cpu != 1:
            page.send('Emulation.setCPUThrottlingRate', {'rate': self.cpu})


def first_frame(browser, url, device, timeout=120):
    """Milliseconds from the navigation's start to the first-frame mark."""
    page = browser.new_page()
    try:
        device.emulate(page)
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


def visit(url, profile, device):
    with chromium.Chromium(profile=profile, window_size=(device.width, device.height)) as browser:
        return first_frame(browser, url, device)


def summary(values):
    return {'min': min(values), 'median': statistics.median(values), 'max': max(values)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--program', help='the program\'s page (a file in its folder)')
    parser.add_argument('--bare', help='the bare window\'s page (a file in its folder)')
    parser.add_argument('--page', action='append', default=[], metavar='NAME=FILE',
                        help='another page to time in the same rounds')
    parser.add_argument('--against', default='bare', help='the page the others are compared with')
    parser.add_argument('--rounds', type=int, default=20)
    parser.add_argument('--size', default='1280x1024')
    parser.add_argument('--phone', action='store_true', help='a 412 × 915 phone at 2.625, processor slowed 4 times')
    parser.add_argument('--json', help='where to write every figure')
    args = parser.parse_args()
    device = Device(412, 915, 2.625, mobile=True, cpu=4) if args.phone else Device(*map(int, args.size.split('x')))

    pages = {}
    for name, path in [('program', args.program), ('bare', args.bare)] + [p.split('=', 1) for p in args.page]:
        if path:
            pages[name] = os.path.abspath(path)
    if args.against not in pages or len(pages) < 2:
        parser.error('two pages at least, one of them --against (%s)' % args.against)
    routes = {'/%s/' % name: os.path.dirname(path) for name, path in pages.items()}
    results = {'first': {n: [] for n in pages}, 'return': {n: [] for n in pages}}
    kept = {n: tempfile.mkdtemp(prefix='schoolmath-bench-%s-' % n) for n in pages}
    try:
        with chromium.StaticServer(routes) as server:
            urls = {n: server.url('/%s/%s' % (n, os.path.basename(p))) for n, p in pages.items()}
            for name in pages:   # the visit before the return visits
                visit(urls[name], kept[name], device)
            names = list(pages)
            for round_ in range(args.rounds):
                # Each page first, second, ... in turn over the rounds.
                shift = round_ % len(names)
                order = names[shift:] + names[:shift]
                if round_ // len(names) % 2:
                    order.reverse()
                for name in order:
                    fresh = tempfile.mkdtemp(prefix='schoolmath-bench-fresh-')
                    try:
                        results['first'][name].append(visit(urls[name], fresh, device))
                    finally:
                        shutil.rmtree(fresh, ignore_errors=True)
                for name in order:
                    results['return'][name].append(visit(urls[name], kept[name], device))
                print('round %2d: first %s; return %s' % (
                    round_ + 1,
                    ' '.join('%s %.0f' % (n, results['first'][n][-1]) for n in names),
                    ' '.join('%s %.0f' % (n, results['return'][n][-1]) for n in names)), flush=True)
    finally:
        for folder in kept.values():
            shutil.rmtree(folder, ignore_errors=True)

    report = {}
    print('\nnavigation to first frame, ms (min / median / max); ratio of medians to %s, and its '
          'range over the rounds' % args.against)
    for kind in ('first', 'return'):
        floor = results[kind][args.against]
        report[kind] = {}
        for name in pages:
            figures = summary(results[kind][name])
            ratios = [p / b for p, b in zip(results[kind][name], floor)]
            report[kind][name] = dict(figures, ratio=figures['median'] / summary(floor)['median'],
                                      round_ratios=summary(ratios), raw=results[kind][name])
            print('%-7s %-24s %5.0f / %5.0f / %5.0f   %.2f (%.2f..%.2f)' % (
                kind, name, figures['min'], figures['median'], figures['max'], report[kind][name]['ratio'],
                min(ratios), max(ratios)))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(report, f, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
