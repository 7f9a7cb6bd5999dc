#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the page on an emulated phone: phone_shots.py PAGE_FOLDER [OUT_DIR]

The page in Chromium as a phone shows it (mobile metrics, touch, the given
size and pixel ratio), driven by finger taps at the places of the screen
reader's elements: the start prompt, Ok, the main page with the clock, the
calculator, the calculator with 7 + 2, «На главную», the switcher, the
phone turned. Each step is a PNG in OUT_DIR (default phone-shots), and the
canvas's render size against the page's device pixels is printed.
"""

import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import chromium  # noqa: E402

DEVICES = [('412x915', 412, 915, 2.625), ('360x640', 360, 640, 3)]


def centre(page, selector):
    box = page.evaluate('(function() { var e = document.querySelector(%s); if (!e) return null; '
                        'var b = e.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; })()'
                        % json.dumps(selector))
    if not box:
        raise RuntimeError('no element ' + selector)
    return box


def tap(page, selector):
    x, y = centre(page, selector)
    page.tap(x, y)
    time.sleep(0.6)


def sizes(page):
    return page.evaluate('(function() { var c = document.getElementById("qtcanvas"); '
                         'return [c.width, c.height, innerWidth, innerHeight, devicePixelRatio]; })()')


def smallest(page):
    """The three smallest buttons and boxes of the windows drawn, in CSS pixels."""
    return page.evaluate('''(function () {
        var found = [].map.call(document.querySelectorAll(
            "#schoolmath-mirror [role=dialog] [data-kind=button], #schoolmath-mirror [role=dialog] [data-kind=textbox]"),
            function (e) {
                var b = e.getBoundingClientRect();
                return [Math.min(b.width, b.height), e.dataset.id + " " + b.width.toFixed(1) + " x " + b.height.toFixed(1)];
            });
        found.sort(function (a, b) { return a[0] - b[0]; });
        return found.slice(0, 3).map(function (f) { return f[1]; }).join("; ");
    })()''')


def main():
    folder = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else 'phone-shots'
    os.makedirs(out, exist_ok=True)
    with chromium.StaticServer(folder) as server, chromium.Chromium() as browser:
        for name, width, height, ratio in DEVICES:
            page = browser.new_page()
            page.set_viewport(width, height, ratio, mobile=True)
            page.enable_touch()
            page.navigate(server.url('/index.html'))
            page.wait_for('document.querySelector("#schoolmath-mirror [data-id=\'yfxfkj/Command1\']") !== null',
                          timeout=60)
            time.sleep(1)

            def shot(step):
                path = os.path.join(out, '%s-%s.png' % (name, step))
                page.screenshot(path)
                print('%s: canvas %s x %s for a page of %s x %s at %s' % ((path,) + tuple(sizes(page))))
                print('  smallest targets: %s' % smallest(page))

            shot('1-start-prompt')
            tap(page, "[data-id='yfxfkj/Command1']")
            shot('2-main-page')
            tap(page, "[data-id='Ukfdyfz/Command3']")
            shot('3-calculator')
            tap(page, "[data-id='Calc/Forrm2']")
            shot('4-main-page-calculator-minimised')
            tap(page, "[data-id='taskbar/Calc']")
            shot('5-calculator-restored')
            page.set_viewport(height, width, ratio, mobile=True)
            time.sleep(1)
            shot('6-turned')
            page.set_viewport(width, height, ratio, mobile=True)
            time.sleep(1)
            tap(page, "[data-id='Calc/Forrm2']")
            tap(page, "[data-id='Ukfdyfz/Help']")
            tap(page, "[data-id='Tipboard/Help1']")
            shot('7-help-beside-the-hub')
            page.close()


if __name__ == '__main__':
    main()
