#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The single-file page opened from file://, in WebKitGTK and in Chromium:
the time from navigation to the start prompt on screen.

Every load is a fresh browser: WebKitGTK's MiniBrowser started through
WebKitWebDriver (an automation session, with nothing kept) on an Xvfb
display of its own, and Debian's headless Chromium through
tests/web/chromium.py. The page is opened without waiting for its load
event and screenshots are taken one after another until the program has
drawn its first frame (the `schoolmath-first-frame` mark) and two seconds
more have passed. The last screenshot is the prompt settled; the time of a
load is when the first screenshot that shows it (all but 0.5 % of its
pixels alike) was back, counted from just before the navigation was asked
for. A screenshot the browser cannot take while its page's thread is busy
comes back late, so the figure is an upper bound by at most one
screenshot's time; the mark's own time (from the navigation's start, as
the page's clock sees it) is printed beside it.

    single_file_engines.py PAGE.html [PAGE.html ...] [--loads 3] [--engine webkit --engine chromium]
    single_file_engines.py build-web/schoolmath-1.0.0-web ...   (a folder's page, served, to compare)

Needs webkit2gtk-driver, python3-selenium and xvfb for WebKit.
"""

import argparse
import io
import os
import shutil
import statistics
import subprocess
import sys
import time
import urllib.parse

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import chromium  # noqa: E402

MARK = "performance.getEntriesByName('schoolmath-first-frame').map(m => m.startTime)[0]"
WIDTH, HEIGHT = 1280, 1024
SETTLE = 2.0
TIMEOUT = 120
ALIKE = 0.005
MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'


def differing(a, b):
    """The share of pixels that differ between two screenshots."""
    a = Image.open(io.BytesIO(a)).convert('RGB')
    b = Image.open(io.BytesIO(b)).convert('RGB')
    if a.size != b.size:
        return 1.0
    diff = ImageChops.difference(a, b).convert('L').point(lambda v: 255 if v else 0)
    return diff.histogram()[255] / (a.width * a.height)


def timed(navigate, screenshot, mark):
    """Seconds from navigation to the first screenshot showing the settled
    prompt, and the mark's own time in seconds."""
    shots = []
    started = time.monotonic()
    navigate()
    found = None
    settled_at = None
    while True:
        try:
            png = screenshot()
        except Exception:  # noqa: BLE001 - none while the browser swaps the page's process
            png = None
        now = time.monotonic() - started
        if png:
            shots.append((now, png))
        if found is None:
            try:
                found = mark()
            except Exception:  # noqa: BLE001 - the page may still be between documents
                found = None
            if found is not None:
                settled_at = now + SETTLE
        if settled_at is not None and now >= settled_at:
            break
        if now > TIMEOUT:
            raise TimeoutError('no first frame in %s s' % TIMEOUT)
    final = shots[-1][1]
    for at, png in shots:
        if differing(png, final) <= ALIKE:
            return at, found / 1000
    return shots[-1][0], found / 1000


class Xvfb:
    def __enter__(self):
        for number in range(140, 200):
            if not os.path.exists('/tmp/.X11-unix/X%d' % number) and not os.path.exists('/tmp/.X%d-lock' % number):
                break
        self.display = ':%d' % number
        self.process = subprocess.Popen(['Xvfb', self.display, '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists('/tmp/.X11-unix/X%d' % number):
            if time.monotonic() > deadline:
                raise RuntimeError('Xvfb did not start')
            time.sleep(0.05)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


def webkit_load(url, display):
    from selenium import webdriver
    options = webdriver.WebKitGTKOptions()
    options.binary_location = MINIBROWSER
    options.add_argument('--automation')
    options.page_load_strategy = 'none'
    os.environ['DISPLAY'] = display  # the driver, and the browser it starts, inherit it
    driver = webdriver.WebKitGTK(executable_path=shutil.which('WebKitWebDriver'), options=options)
    try:
        driver.set_window_size(WIDTH, HEIGHT)
        driver.get('about:blank')
        return timed(lambda: driver.get(url), driver.get_screenshot_as_png,
                     lambda: driver.execute_script('return ' + MARK))
    finally:
        driver.quit()


def chromium_load(url):
    with chromium.Chromium(lang='ru') as browser:
        page = browser.new_page(width=WIDTH, height=HEIGHT)
        return timed(lambda: page.navigate(url, wait=None), page.screenshot, lambda: page.evaluate(MARK))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('pages', nargs='+')
    parser.add_argument('--loads', type=int, default=3)
    parser.add_argument('--engine', action='append', choices=('webkit', 'chromium'))
    args = parser.parse_args()
    engines = args.engine or ['webkit', 'chromium']
    rows = []
    with Xvfb() as xvfb:
        for path in args.pages:
            server = None
            if os.path.isdir(path):
                # A folder's page, for comparison: served on 127.0.0.1.
                server = chromium.StaticServer(path).start()
                url = server.url('/index.html')
                path = path.rstrip('/')
            else:
                url = 'file://' + urllib.parse.quote(os.path.abspath(path))
            name = os.path.basename(path) + ('/' if server else '')
            for engine in engines:
                figures = []
                for _ in range(args.loads):
                    if engine == 'webkit':
                        figures.append(webkit_load(url, xvfb.display))
                    else:
                        figures.append(chromium_load(url))
                    print('%-9s %-40s prompt on screen %6.2f s  (first-frame mark %6.2f s)'
                          % (engine, name, *figures[-1]), flush=True)
                rows.append((engine, name, figures))
            if server:
                server.stop()
    print()
    print('%-9s %-32s %-34s %s' % ('engine', 'page', 'prompt on screen, s (median)', 'first-frame mark, s (median)'))
    for engine, page, figures in rows:
        shown, marks = [f[0] for f in figures], [f[1] for f in figures]
        print('%-9s %-32s %-34s %s' % (engine, page,
                                       '%s (%.2f)' % (' '.join('%.2f' % t for t in shown), statistics.median(shown)),
                                       '%s (%.2f)' % (' '.join('%.2f' % t for t in marks), statistics.median(marks))))
    return 0


if __name__ == '__main__':
    sys.exit(main())
