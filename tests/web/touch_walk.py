#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's page walked by touch alone, on phones, tablets and a
Chromebook in tablet mode, in Debian's headless Chromium with the device
emulated (tests/web/chromium.py): the device's screen, orientation and pixel
ratio, touch with its number of touch points, and the user agent with the
platform and client hints its browser gives (Qt reads navigator.platform).

The input is what a finger and an on-screen keyboard give, nothing else:
taps (Input.dispatchTouchEvent), text inserted whole (Input.insertText) or
composed (Input.imeSetComposition, then committed), and the keyboard's
Backspace and Enter as key events with key code 229.

Where the controls stand is read from the screen reader's tree over the
canvas (packaging/web/mirror.js): every window's dialog, every control's
element, each at its control's place in CSS pixels of the page. A tap goes to
the middle of the element; the target sizes are the elements' rectangles;
what a box holds is what the program last handed to the tree for it, and the
box's element must say the same (a browser's edit of the element that the
program did not take shows there). A typed number is also proven by the
result the program computes from it, and the farewell's text by the screen.

On every device the walk:
- reaches every window by taps, from the start prompt to the end page;
- finds the window in use drawn large where the page cannot show the whole
  desktop (phones in either orientation, tablets in portrait): on the page,
  never smaller than on the desktop on a page of 375 x 450 CSS px or more,
  filling the page's width or the height above the switcher; the clock in
  sight, ticking, at the window's scale and at its own size or larger
  unless the page is too low for the window at its own size; the canvas no
  larger, in device pixels, than the page;
- measures every control of the window in use, and the switcher's entries:
  24 x 24 CSS px at least, or standing apart as WCAG 2.2's 2.5.8 allows (a
  circle of 24 px across on its middle meets no other target and no such
  circle of another small one); the switcher's entries 44 px high;
- after a tap on a box, finds an editable element holding the page's focus,
  with autocorrection, capitalisation and spell checking off and a keyboard
  that offers what the box takes, and the box in sight;
- types as a keyboard does: 7 + 2 gives 9 in the calculator (the 7 inserted
  as "72" and a Backspace), the quadratic takes -3 (composed) and gives the
  roots 1 and 2 (the second by Enter), the farewell's box takes Russian text;
- finds a letter's fault notice beside its box, drawn there, on the page;
- turns the device while the calculator shows a result, while the notice
  stands, and while the calculator is minimised, and finds nothing lost;
- restores the minimised calculator from the switcher.

A failure says what the page showed. Checks of the layout, the sizes, the
keyboard and the typing are all made and reported together; a window that
is not reached ends the device's walk. Screenshots of every step go to
--shots (DEVICE-NN-step.png).

    touch_walk.py --page build-web/schoolmath-1.0.0-web
    touch_walk.py --page DIR --device phone-412x915 --shots /tmp/shots
    touch_walk.py --list                                  (the devices)
"""

import argparse
import collections
import io
import math
import os
import re
import sys
import time
import traceback

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import chromium  # noqa: E402
import descriptions  # noqa: E402
from descriptions import names  # noqa: E402


class WalkFailure(AssertionError):
    pass


# ------------------------------------------------------------------ the devices

# The browsers pupils hold. {chrome} is the running browser's major version,
# so that the user agent and the engine agree.
Agent = collections.namedtuple('Agent', 'user_agent platform metadata touch_points mobile')

AGENTS = {
    # Chrome on an Android phone or tablet.
    'android': Agent(
        'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) '
        'Chrome/{chrome}.0.0.0 Mobile Safari/537.36',
        'Linux armv8l',
        dict(platform='Android', platformVersion='14.0.0', architecture='', model='Pixel 8', mobile=True),
        5, True),
    # Safari on an iPad: iPadOS gives a Mac's user agent and platform, and
    # tells itself apart only by its touch points. Safari sends no client hints.
    'ipad': Agent(
        'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) '
        'Version/17.4 Safari/605.1.15',
        'MacIntel', None, 5, True),
    # Chrome on a Chromebook folded into tablet mode: a desktop browser with a
    # touch screen.
    'chromeos': Agent(
        'Mozilla/5.0 (X11; CrOS x86_64 15633.69.0) AppleWebKit/537.36 (KHTML, like Gecko) '
        'Chrome/{chrome}.0.0.0 Safari/537.36',
        'Linux x86_64',
        dict(platform='Chrome OS', platformVersion='15633.69.0', architecture='x86', model='', mobile=False),
        10, False),
}

# kind: a phone or a tablet; width x height in CSS px as the device is held
# at the start (the walk turns it and back); ratio: device pixels per CSS px.
Device = collections.namedtuple('Device', 'agent kind width height ratio')

DEVICES = {
    'phone-360x640': Device('android', 'phone', 360, 640, 3),
    'phone-640x360': Device('android', 'phone', 640, 360, 3),
    'phone-412x915': Device('android', 'phone', 412, 915, 2.625),
    'phone-915x412': Device('android', 'phone', 915, 412, 2.625),
    'tablet-768x1024': Device('ipad', 'tablet', 768, 1024, 2),
    'tablet-1024x768': Device('ipad', 'tablet', 1024, 768, 2),
    'chromebook-1280x800': Device('chromeos', 'tablet', 1280, 800, 1.25),
}


def compact_wanted(kind, width, height):
    """Where the window in use must be drawn large: on phones in either
    orientation and on tablets in portrait. (A tablet in landscape may show
    the desktop, scaled or not, if its targets keep their size.)"""
    return kind == 'phone' or height > width


# ------------------------------------------------------------------ the sizes

MIN_TARGET = 24           # CSS px, WCAG 2.2 2.5.8
MIN_SWITCHER_ENTRY = 44   # CSS px high
COMPACT_MIN_PAGE = (375, 450)   # the page on which no window is drawn smaller than on the desktop
FRAME = (4, 22, 4, 4)     # a window's frame around its client area: left, top, right, bottom
LAYOUT_SLACK = 13         # desktop px the compact layout leaves unfilled: 4 between the clock and the
                          # window, 3 above the switcher's entries, the frame's rounding
STEP_SECONDS = 10         # the longest a window may take to come
CHECK_SECONDS = 3         # the longest the layout, a box or a notice may take to settle


def frame_size(window):
    _, _, width, height = descriptions.places(window)
    return (width + FRAME[0] + FRAME[2], height + FRAME[1] + FRAME[3])


def fmt(rect):
    return '(%s)' % ', '.join('%.1f' % v for v in rect)


def size(rect):
    return '%.1f x %.1f' % (rect[2], rect[3])


def inside(rect, outer, slack=1.0):
    x, y, w, h = rect
    ox, oy, ow, oh = outer
    return x >= ox - slack and y >= oy - slack and x + w <= ox + ow + slack and y + h <= oy + oh + slack


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def gap(a, b):
    """The distance between two rectangles (0 where they touch or overlap)."""
    dx = max(b[0] - (a[0] + a[2]), a[0] - (b[0] + b[2]), 0)
    dy = max(b[1] - (a[1] + a[3]), a[1] - (b[1] + b[3]), 0)
    return math.hypot(dx, dy)


def centre(rect):
    return (rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)


def point_to_rect(point, rect):
    dx = max(rect[0] - point[0], point[0] - (rect[0] + rect[2]), 0)
    dy = max(rect[1] - point[1], point[1] - (rect[1] + rect[3]), 0)
    return math.hypot(dx, dy)


def label(control_id):
    """A control for a message: its id and what the pupil reads on it."""
    window, _, control = control_id.partition('/')
    if window == 'taskbar':
        return 'the switcher entry of %s' % control
    try:
        said = ' '.join(descriptions.spoken(window, control).split()) or descriptions.caption(window, control)
    except KeyError:
        said = ''
    return '%s «%s»' % (control_id, said) if said.strip() else control_id


def target_faults(targets, own):
    """The targets of `own` (ids) too small for WCAG 2.2's 2.5.8, each with
    why: under 24 x 24 CSS px, and its circle of 24 px across meets another
    target or another small target's circle. targets: {id: rect} of every
    target on the page."""
    radius = MIN_TARGET / 2
    small = {i for i, r in targets.items() if r[2] < MIN_TARGET - 0.01 or r[3] < MIN_TARGET - 0.01}
    faults = []
    for i in sorted(own & small):
        c = centre(targets[i])
        for j, r in targets.items():
            if j == i:
                continue
            if point_to_rect(c, r) < radius - 0.01:
                faults.append('%s is %s and %s stands %.1f px from its middle' % (
                    label(i), size(targets[i]), label(j), point_to_rect(c, r)))
                break
            if j in small and math.dist(c, centre(r)) < 2 * radius - 0.01:
                faults.append('%s is %s and the small %s has its middle %.1f px away' % (
                    label(i), size(targets[i]), label(j), math.dist(c, centre(r))))
                break
    return faults


# ------------------------------------------------------------------ the page

# Everything the walk reads of the page at once: the mirror's windows,
# controls and switcher entries with their rectangles (CSS px of the page),
# the notice, the focused element, the page's and the canvas's sizes.
STATE = r'''(() => {
  const rect = e => { const b = Element.prototype.getBoundingClientRect.call(e);
                      return [b.left, b.top, b.width, b.height]; };
  const shown = e => !!e && getComputedStyle(e).display !== 'none' && rect(e)[2] > 0;
  const state = {page: [innerWidth, innerHeight], ratio: devicePixelRatio, windows: {}, controls: {},
                 switcher: [], alert: null, focus: null,
                 ended: shown(document.getElementById('ended')),
                 orientation: screen.orientation ? screen.orientation.type : ''};
  const v = window.visualViewport;
  state.visual = v ? [v.offsetLeft, v.offsetTop, v.width, v.height, v.scale] : [0, 0, innerWidth, innerHeight, 1];
  const canvas = document.getElementById('qtcanvas') || document.querySelector('canvas');
  state.canvas = canvas ? [canvas.width, canvas.height] : null;
  const root = document.getElementById('schoolmath-mirror');
  if (root && getComputedStyle(root).display !== 'none') {
    for (const e of root.querySelectorAll('[data-id]')) {
      const id = e.dataset.id, kind = e.dataset.kind;
      if (kind === 'dialog')
        state.windows[id] = {rect: rect(e), title: e.getAttribute('aria-label') || ''};
      else if (kind === 'button' || kind === 'textbox' || kind === 'text' || kind === 'image')
        state.controls[id] = {kind: kind, rect: rect(e), element: kind === 'textbox' ? e.value : null,
                              readOnly: !!e.readOnly, disabled: !!e.disabled};
      else if (kind === 'taskbutton')
        state.switcher.push({window: id.slice(id.indexOf('/') + 1), id: id, rect: rect(e),
                             pressed: e.getAttribute('aria-pressed') === 'true'});
      else if (kind === 'alert' && e.textContent.trim())
        state.alert = {rect: rect(e), text: e.textContent.trim()};
    }
  }
  // What the program says each box holds, as it last handed its windows
  // to the tree: the element's own value may differ where the browser edited
  // the element and the program did not take the edit.
  const mirror = root && root.schoolmathMirror;
  state.told = !!(mirror && mirror.tree);
  for (const w of (mirror && mirror.tree && mirror.tree.windows) || [])
    for (const c of w.controls || [])
      if (state.controls[c.id] && state.controls[c.id].kind === 'textbox')
        state.controls[c.id].value = c.value;
  for (const c of Object.values(state.controls))
    if (!('value' in c))
      c.value = c.element;
  const a = document.activeElement;
  if (a && a !== document.body && a !== document.documentElement) {
    const typed = a.tagName === 'TEXTAREA' || (a.tagName === 'INPUT' &&
        /^(text|search|tel|url|email|number|password)$/.test(a.type));
    state.focus = {
      tag: a.tagName.toLowerCase(), id: a.id || '', mirror: a.dataset ? a.dataset.id || '' : '',
      editable: a.isContentEditable || (typed && !a.readOnly && !a.disabled),
      type: a.type || '', inputMode: a.getAttribute('inputmode') || '',
      autocapitalize: a.getAttribute('autocapitalize'), autocorrect: a.getAttribute('autocorrect'),
      spellcheck: a.spellcheck, rect: rect(a)};
  }
  return state;
})()'''


class Shot:
    """One screenshot, addressed in CSS px."""

    def __init__(self, png, ratio):
        self.png = png
        self.ratio = ratio
        self.image = Image.open(io.BytesIO(png)).convert('RGB')

    def crop(self, rect):
        r = self.ratio
        x, y, w, h = rect
        return self.image.crop((int(x * r), int(y * r), int(math.ceil((x + w) * r)), int(math.ceil((y + h) * r))))

    def differs(self, other, rect):
        """How many device pixels differ from another shot within rect."""
        diff = ImageChops.difference(self.crop(rect), other.crop(rect)).convert('L')
        return sum(1 for v in diff.getdata() if v > 16)


class TouchWalk:
    """One device's walk: taps, typing, turns, and what they are checked against."""

    def __init__(self, page, name, device, shots):
        self.page = page
        self.name = name
        self.device = device
        self.shots = shots
        self.width, self.height = device.width, device.height
        self.step = 0
        # What did not hold, in the order found: a message once, with the
        # controls or steps it held for (a fault seen at every step is one line).
        self.faults = collections.OrderedDict()
        self.scales = {}          # window -> the scale it was drawn at, per orientation
        self.smallest = {}        # orientation -> (rect, control) of the smallest target met

    # -- reading and recording

    def state(self):
        return self.page.evaluate(STATE)

    @property
    def held(self):
        return '%dx%d' % (self.width, self.height)

    @property
    def compact(self):
        return compact_wanted(self.device.kind, self.width, self.height)

    def fault(self, message, item=None):
        """Records what did not hold; the same message again adds its item."""
        items = self.faults.setdefault('[%s] %s' % (self.held, message), [])
        if item and item not in items:
            items.append(item)

    def fault_lines(self):
        return ['%s%s' % (message, ' (%s)' % ', '.join(items) if items else '')
                for message, items in self.faults.items()]

    def save(self, step):
        self.step += 1
        path = os.path.join(self.shots, '%s-%02d-%s.png' % (self.name, self.step, step))
        shot = self.page.screenshot()
        with open(path, 'wb') as f:
            f.write(shot)
        return Shot(shot, self.device.ratio)

    def shot(self):
        return Shot(self.page.screenshot(), self.device.ratio)

    def wait(self, wrong, what, timeout=CHECK_SECONDS, hard=False):
        """Waits until wrong(state) says nothing is wrong (None); returns the
        state. Else records (or, hard, fails with) what it said last."""
        deadline = time.monotonic() + timeout
        while True:
            state = self.state()
            said = wrong(state)
            if not said:
                return state
            if time.monotonic() > deadline:
                if hard:
                    self.save('FAILED')
                    raise WalkFailure('[%s] %s: %s' % (self.held, what, said))
                self.fault('%s: %s' % (what, said))
                return state
            time.sleep(0.1)

    def settle(self, timeout=5):
        """Waits until the page has laid itself out: the canvas, the
        windows, the controls and the switcher are as they were a moment
        before (a turn resizes the page first and the canvas after)."""
        def places(state):
            return (state['page'], state['canvas'], {i: w['rect'] for i, w in state['windows'].items()},
                    {i: c['rect'] for i, c in state['controls'].items()}, [e['rect'] for e in state['switcher']])
        deadline = time.monotonic() + timeout
        before = places(self.state())
        while time.monotonic() < deadline:
            time.sleep(0.25)
            now = places(self.state())
            if now == before:
                return
            before = now

    # -- where things are

    def element(self, state, control_id):
        found = state['controls'].get(control_id)
        if not found:
            raise WalkFailure('[%s] %s is not in the page\'s tree; its windows: %s' % (
                self.held, label(control_id), sorted(state['windows'])))
        return found

    def entry(self, state, window):
        return next((e for e in state['switcher'] if e['window'] == window), None)

    def scale_of(self, state, window):
        return state['windows'][window]['rect'][2] / frame_size(window)[0]

    # -- the finger

    def tap_at(self, x, y):
        self.page.tap(x, y)

    def tap(self, window, control, twice=False):
        state = self.state()
        rect = self.element(state, '%s/%s' % (window, control))['rect']
        if rect[2] < 1 or rect[3] < 1:
            raise WalkFailure('[%s] %s has no room on the page: %s' % (self.held, label(window + '/' + control),
                                                                       fmt(rect)))
        x, y = centre(rect)
        if twice:
            self.page.double_tap(x, y, gap=0.12)
        else:
            self.tap_at(x, y)

    def tap_switcher(self, window):
        state = self.state()
        found = self.entry(state, window)
        if not found:
            raise WalkFailure('[%s] the switcher has no entry for %s; it holds %s' % (
                self.held, window, [e['window'] for e in state['switcher']]))
        self.tap_at(*centre(found['rect']))

    def close_box(self, window):
        """The middle of the close box on the window's title bar: the right-
        most dark mark on the bar above the client area's right end (the
        caption is drawn light on it), in a screenshot."""
        state = self.state()
        x, y, w, h = state['windows'][window]['rect']
        s = self.scale_of(state, window)
        shot = self.shot()
        band = (x + w - (FRAME[2] + 30) * s, y + 2 * s, 31 * s, (FRAME[1] - FRAME[0]) * s)
        crop = shot.crop(band)
        ink = [(px, py) for py in range(crop.height) for px in range(crop.width)
               if max(crop.getpixel((px, py))) < 100]
        if not ink:
            self.save('FAILED-close-box')
            raise WalkFailure('[%s] no close box on the title bar of %s at %s' % (self.held, window, fmt(band)))
        right = max(px for px, _ in ink)
        mark = [(px, py) for px, py in ink if px >= right - 12 * s * self.device.ratio]
        cx = sum(px for px, _ in mark) / len(mark) / self.device.ratio
        cy = sum(py for _, py in mark) / len(mark) / self.device.ratio
        return (band[0] + cx, band[1] + cy)

    # -- the keyboard

    def clear(self, window, box):
        """Deletes what the box holds as a pupil does on a phone: one
        Backspace for each character (the tap put the caret at its end)."""
        held = self.element(self.state(), '%s/%s' % (window, box))['value'] or ''
        for _ in held:
            self.page.soft_key('Backspace')

    def type_into(self, window, box, text, how='insert', wanted=None):
        """Taps the box, empties it and gives it text as the keyboard gives
        it: inserted whole or composed; then the box must hold what is wanted."""
        self.tap_box(window, box)
        self.clear(window, box)
        if how == 'insert':
            self.page.insert_text(text)
        else:
            self.page.compose(text)
        self.expect_value(window, box, text if wanted is None else wanted, 'after %s %r' % (
            'inserting' if how == 'insert' else 'composing', text))

    def tap_box(self, window, box, number=True):
        """A tap on a box: an editable element takes the page's focus (the
        browser opens its keyboard for it), made for typing, and the box
        stays in sight."""
        control = '%s/%s' % (window, box)
        self.tap(window, box)

        def wrong(state):
            focus = state['focus']
            if not focus or not focus['editable']:
                return 'the focus is on %s, where no keyboard opens' % (
                    '%s%s%s' % (focus['tag'], '#' + focus['id'] if focus['id'] else '',
                                ' (' + focus['mirror'] + ')' if focus['mirror'] else '') if focus else 'the page')
            return None
        state = self.wait(wrong, 'a tap on %s' % label(control), timeout=2)
        focus = state['focus']
        if focus and focus['editable']:
            if focus['mirror'] == control:
                where = 'element of the box in the page\'s tree'
            else:
                where = '%s%s at %s' % (focus['tag'], '#' + focus['id'] if focus['id'] else
                                        ' of ' + focus['mirror'] if focus['mirror'] else '', fmt(focus['rect']))
            said = []
            if focus['autocapitalize'] not in ('off', 'none'):
                said.append('autocapitalize=%r' % focus['autocapitalize'])
            if focus['autocorrect'] != 'off':
                said.append('autocorrect=%r' % focus['autocorrect'])
            if focus['spellcheck']:
                said.append('spellcheck on')
            if said:
                self.fault('the focused %s types with %s, for' % (where, ', '.join(said)), control)
            mode = focus['inputMode']
            # iOS's number pads have no minus sign: a number box needs more.
            pads = ('none', 'decimal', 'numeric') if number and self.device.agent == 'ipad' else ('none',)
            if mode in pads:
                self.fault('the focused %s has inputmode=%r: %s, for' % (
                    where, mode, 'no keyboard opens' if mode == 'none'
                    else 'iPadOS\'s pad for it has no minus sign'), control)
        rect = self.element(state, control)['rect']
        visual = state['visual']
        if not inside(rect, visual[:4]):
            self.fault('%s at %s is out of sight once tapped: the visual viewport is %s' % (
                label(control), fmt(rect), fmt(visual[:4])))

    def value(self, window, box):
        return self.element(self.state(), '%s/%s' % (window, box))['value']

    def expect_value(self, window, box, wanted, how=''):
        """The box holds what is wanted, as the program says; and its element
        in the page, which a screen reader reads, says the same."""
        control = '%s/%s' % (window, box)

        def wrong(state):
            got = self.element(state, control)['value']
            return None if got == wanted else 'reads %r, not %r' % (got, wanted)
        state = self.wait(wrong, '%s %s' % (label(control), how))
        self.element_agrees(state, control)

    def element_agrees(self, state, control):
        element = self.element(state, control)
        if element['element'] != element['value']:
            self.fault('a box\'s element in the page says what the box does not hold',
                       '%s: the element %r, the box %r' % (control, element['element'], element['value']))

    # -- the windows

    def arrive(self, window, step, gone=(), large=True):
        """Waits until the window is shown (hard: the walk cannot go on
        without it) and the windows of gone are not; checks how it is drawn
        and its targets; takes the screenshot."""
        def shown(state):
            if window not in state['windows']:
                return 'not shown; the page shows %s' % sorted(state['windows'])
            still = [g for g in gone if g in state['windows']]
            return 'shown beside %s, which should be gone' % still if still else None
        self.wait(shown, 'reaching %s «%s»' % (window, descriptions.title(window)), STEP_SECONDS, hard=True)
        self.settle()
        if large:
            self.drawn_large(window)
        self.targets(window)
        return self.save(step)

    def drawn_large(self, window, beside=None):
        """The window in use stands on the page; where the page cannot show
        the desktop, alone (but for the clock), at least at its desktop size
        on a page of 375 x 450 CSS px or more, as large as the page allows
        (its width, or the height above the switcher). beside: a window that
        may share the page with it, both at their desktop size."""
        def wrong(state):
            w, h = state['page']
            rect = state['windows'][window]['rect']
            s = self.scale_of(state, window)
            self.scales.setdefault(window, {})[self.held] = s
            if not inside(rect, (0, 0, w, h)):
                return 'it stands at %s, partly off the %dx%d page' % (fmt(rect), w, h)
            if not self.compact:
                return None
            if beside and beside in state['windows']:
                other = state['windows'][beside]['rect']
                if s > 0.98 and self.scale_of(state, beside) > 0.98 \
                        and inside(other, (0, 0, w, h)) and not overlap(rect, other):
                    return None
            others = ['%s at %s' % (i, fmt(o['rect'])) for i, o in state['windows'].items()
                      if i not in (window, beside, names.clock) and o['rect'][2] > 1 and o['rect'][3] > 1
                      and overlap(o['rect'], (0, 0, w, h))]
            if others:
                return 'it is not alone on the page: %s' % ', '.join(others)
            if w >= COMPACT_MIN_PAGE[0] and h >= COMPACT_MIN_PAGE[1] and s < 0.99:
                return 'it is drawn at scale %.2f (%s CSS px), smaller than on the desktop (%s)' % (
                    s, size(rect), size((0, 0) + frame_size(window)))
            tops = [e['rect'][1] for e in state['switcher'] if e['rect'][3] > 0]
            room = min(tops) if tops and min(tops) > h / 2 else h
            # The clock, kept in sight, takes its strip above the window or
            # beside it: the window fills what is left.
            width, above = w, 0
            clock = state['windows'].get(names.clock)
            if clock and window != names.clock and not overlap(clock['rect'], rect):
                c = clock['rect']
                if c[1] + c[3] <= rect[1] + 1:
                    above = c[1] + c[3]
                else:
                    width = w - c[2]
            # What the layout itself leaves, at the page's scale: the spacing
            # by the clock, the switcher's margin above its entries.
            slack = max(16, LAYOUT_SLACK * s)
            if rect[2] < width - slack and rect[3] < room - above - slack:
                return 'it is drawn %s CSS px (scale %.2f) on a %dx%d page: it fills neither the width ' \
                       'nor the %.0f px above the switcher%s' % (
                           size(rect), s, w, h, room, ' left by the clock' if above else '')
            return None
        state = self.wait(wrong, '%s drawn large' % window)
        w, h = state['page']
        canvas = state['canvas']
        ratio = state['ratio']
        if canvas and canvas[0] * canvas[1] > (w * ratio + 2) * (h * ratio + 2):
            self.fault('the canvas is %dx%d device px, larger than the %dx%d page at ratio %g (%.0fx%.0f)' % (
                canvas[0], canvas[1], w, h, ratio, w * ratio, h * ratio), window)
        return state

    def targets(self, window):
        """The window's controls and the switcher's entries, measured from
        their elements."""
        state = self.state()
        # The targets on the page: every control of the window in use and the
        # switcher's entries, and the controls of other windows that the
        # window in use does not cover.
        drawn = state['windows'][window]['rect'] if window in state['windows'] else None
        rects = {i: c['rect'] for i, c in state['controls'].items()
                 if c['kind'] in ('button', 'textbox') and c['rect'][2] > 0
                 and (i.startswith(window + '/') or not drawn or not overlap(c['rect'], drawn))}
        rects.update({e['id']: e['rect'] for e in state['switcher'] if e['rect'][2] > 0})
        own = {i for i in rects if i.startswith(window + '/')}
        for i in own | {i for i in rects if i.startswith('taskbar/')}:
            r = rects[i]
            least = self.smallest.get(self.held)
            if least is None or min(r[2], r[3]) < min(least[0][2], least[0][3]):
                self.smallest[self.held] = (r, i)
        faults = target_faults(rects, own)
        if faults:
            self.fault('%s: %d of its %d targets are too small, first %s' % (
                window, len(faults), len(own), faults[0]))
        entries = sorted(i for i in rects if i.startswith('taskbar/'))
        faults = target_faults(rects, set(entries))
        if faults:
            self.fault('the task bar\'s or switcher\'s entries are too small, first %s' % faults[0],
                       '%d of %d' % (len(faults), len(entries)))
        if self.compact:
            low = [e for e in state['switcher'] if e['rect'][3] < MIN_SWITCHER_ENTRY - 0.01]
            for e in low:
                self.fault('the switcher\'s entries are %.1f CSS px high, under %d' % (
                    low[0]['rect'][3], MIN_SWITCHER_ENTRY), e['window'])

    def gone(self, window, minimised=False):
        """Waits until the window is no longer shown; minimised: it stays as
        a switcher entry."""
        def wrong(state):
            if window in state['windows']:
                return 'still shown'
            if minimised and not self.entry(state, window):
                return 'not in the switcher, which holds %s' % [e['window'] for e in state['switcher']]
            return None
        self.wait(wrong, '%s %s' % (window, 'minimised' if minimised else 'gone'), STEP_SECONDS, hard=True)

    def clock_in_sight(self, window):
        """The clock, while it is visible, stays on the page and ticks there,
        drawn at the scale of the window in use: at its own size or larger,
        but where the page is too low for the window at its own size."""
        state = self.state()
        clock = state['windows'].get(names.clock)
        if not clock:
            self.fault('the clock is not shown: the page shows %s' % sorted(state['windows']))
            return
        rect = clock['rect']
        w, h = state['page']
        if not inside(rect, (0, 0, w, h)):
            self.fault('the clock stands at %s, partly off the %dx%d page' % (fmt(rect), w, h))
            return
        # The page is drawn at one scale: the clock at the window in use's,
        # never below its own size where that window is drawn at its own
        # size or larger.
        least = min(1.0, self.scale_of(state, window)) if window in state['windows'] else 1.0
        if self.compact and not all(a >= b * least - 2 for a, b in zip(rect[2:], frame_size(names.clock))):
            self.fault('the clock is drawn %s CSS px, smaller than %s, its own size at the scale %.2f of %s' % (
                size(rect), size((0, 0) + tuple(v * least for v in frame_size(names.clock))), least, window))
        before = self.shot()
        deadline = time.monotonic() + 2.5
        while self.shot().differs(before, rect) == 0:
            if time.monotonic() > deadline:
                self.fault('the clock at %s did not change in 2.5 s: it is covered or stopped' % fmt(rect))
                return
            time.sleep(0.2)

    # -- turning the device

    def turn(self):
        """The device turned a quarter: the page's sizes swapped, its
        orientation the other."""
        self.width, self.height = self.height, self.width
        self.page.emulate_device(self.width, self.height, self.device.ratio, AGENTS[self.device.agent].mobile)
        self.wait(lambda s: None if s['page'] == [self.width, self.height] else 'the page is %s' % s['page'],
                  'turning to %s' % self.held, STEP_SECONDS, hard=True)
        self.settle()

    def kept(self, what, boxes, window, minimised=(), alert_beside=None):
        """After a turn: the window in use, the boxes' texts, the minimised
        windows and a standing notice are all still there."""
        def wrong(state):
            lost = []
            if window not in state['windows']:
                lost.append('%s is no longer shown (the page shows %s)' % (window, sorted(state['windows'])))
            for (w, box), text in boxes.items():
                got = state['controls'].get('%s/%s' % (w, box), {}).get('value')
                if got != text:
                    lost.append('%s reads %r, not %r' % (label(w + '/' + box), got, text))
            for m in minimised:
                if m in state['windows'] or not self.entry(state, m):
                    lost.append('%s is no longer minimised in the switcher' % m)
            if alert_beside and not state['alert']:
                lost.append('the fault notice is gone')
            return '; '.join(lost) or None
        self.wait(wrong, 'turned to %s %s' % (self.held, what))
        self.drawn_large(window)
        self.targets(window)
        if alert_beside:
            self.notice_beside(*alert_beside)

    # -- the fault notice

    def notice_beside(self, window, box, before=None):
        """The notice stands beside its box (the alert's place is the
        notice's), inside the window, on the page; drawn there (the screen
        changed in it since before)."""
        control = '%s/%s' % (window, box)

        def wrong(state):
            alert = state['alert']
            if not alert:
                return 'no notice in the page\'s tree'
            if alert['rect'][2] < 1:
                return 'the notice «%s» has no place in the page' % alert['text']
            return None
        state = self.wait(wrong, 'the notice of a letter in %s' % label(control))
        alert = state['alert']
        if not alert or alert['rect'][2] < 1:
            return None
        rect = alert['rect']
        boxed = self.element(state, control)['rect']
        w, h = state['page']
        # The balloon's arrow reaches to a pixel of the box: a few CSS px.
        if gap(rect, boxed) > 4:
            boxes = [(gap(rect, c['rect']), i, c['value']) for i, c in state['controls'].items()
                     if c['kind'] == 'textbox' and i.startswith(window + '/')]
            nearest = min(boxes) if boxes else None
            self.fault('the notice at %s stands %.1f px from %s at %s (which reads %r), not beside it%s' % (
                fmt(rect), gap(rect, boxed), label(control), fmt(boxed), self.element(state, control)['value'],
                '; it stands beside %s, which reads %r' % (label(nearest[1]), nearest[2])
                if nearest and nearest[0] <= 4 else ''))
        if not inside(rect, state['visual'][:4]):
            self.fault('the notice at %s is partly out of sight (%s)' % (fmt(rect), fmt(state['visual'][:4])))
        if window in state['windows'] and not overlap(rect, state['windows'][window]['rect']):
            self.fault('the notice at %s stands outside %s at %s' % (
                fmt(rect), window, fmt(state['windows'][window]['rect'])))
        if before is not None:
            shot = self.shot()
            if shot.differs(before, rect) < 20:
                self.fault('nothing is drawn at the notice\'s place %s' % fmt(rect))
        return rect


# ------------------------------------------------------------------ the walk

def load(walk, url):
    page = walk.page
    page.navigate(url)
    page.wait_for("performance.getEntriesByName('schoolmath-first-frame').length > 0", timeout=90)
    walk.arrive(names.startPrompt, 'prompt')
    if not walk.state()['told']:
        walk.fault('the tree the program hands to the page is not to be found: what a box holds is '
                   'read from its element alone')


def prompt_ok(walk):
    walk.tap(names.startPrompt, 'Command1')
    walk.arrive(names.mainPage, 'main-page', gone=[names.startPrompt])
    walk.clock_in_sight(names.mainPage)


def pythagoras(walk):
    n = names.pythagoras
    walk.tap(names.mainPage, 'Command1')
    walk.arrive(n, 'pythagoras', gone=[names.mainPage])
    walk.type_into(n, 'A', '3')
    walk.type_into(n, 'B', '4', how='compose')
    walk.tap(n, 'Go')
    walk.expect_value(n, 'C', '25', 'after 3 and 4')
    walk.save('pythagoras-result')
    walk.tap(n, 'Command1')
    walk.arrive(names.mainPage, 'main-page', gone=[n])


def quadratic(walk):
    n = names.quadratic
    walk.tap(names.mainPage, 'Command2')
    walk.arrive(n, 'quadratic', gone=[names.mainPage])
    walk.type_into(n, 'A', '1')
    walk.type_into(n, 'B', '-3', how='compose')
    walk.type_into(n, 'C', '2')
    walk.tap(n, 'D')
    walk.expect_value(n, 'D', '1', 'after 1, -3, 2')
    # The first root by the keyboard's Enter, the second by a double tap:
    # 1 and 2 only where B took the minus.
    walk.tap_box(n, 'Resh')
    walk.page.soft_key('Enter')
    walk.expect_value(n, 'Resh', '1', 'after Enter')
    walk.tap(n, 'Reshh', twice=True)
    walk.expect_value(n, 'Reshh', '2', 'after a double tap')
    walk.save('quadratic-roots')
    walk.tap(n, 'Forrm2')
    walk.arrive(names.mainPage, 'main-page', gone=[n])


def figures(walk):
    chooser = names.figureChooser
    walk.tap(names.mainPage, 'Command4')
    walk.arrive(chooser, 'figures', gone=[names.mainPage])
    for button, window in (('Command1', names.triangle), ('Command2', names.rectangle),
                           ('Command3', names.trapezoid)):
        walk.tap(chooser, button)
        walk.arrive(window, descriptions.role_of(window), gone=[chooser])
        walk.tap_box(window, 'A')
        if window != names.trapezoid:
            walk.tap(window, 'Command2')
            walk.arrive(chooser, 'figures', gone=[window])
    walk.tap(names.trapezoid, 'Command1')
    walk.arrive(names.mainPage, 'main-page', gone=[names.trapezoid])


def help_windows(walk):
    hub, help_ = names.helpHub, names.quadraticHelp
    walk.tap(names.mainPage, 'Help')
    walk.arrive(hub, 'help-hub', gone=[names.mainPage])
    walk.tap(hub, 'Help1')
    walk.arrive(help_, 'help', large=False)
    walk.drawn_large(help_, beside=hub)
    walk.tap_at(*walk.close_box(help_))
    walk.gone(help_)
    walk.arrive(hub, 'help-hub-again')
    walk.tap(hub, 'Command1')
    walk.arrive(names.mainPage, 'main-page', gone=[hub])


def calculator(walk):
    n = names.calculator
    walk.tap(names.mainPage, 'Command3')
    walk.arrive(n, 'calculator', gone=[names.mainPage])
    # "72" inserted whole, then the keyboard's Backspace: 7.
    walk.type_into(n, 'A', '72', wanted='72')
    walk.page.soft_key('Backspace')
    walk.expect_value(n, 'A', '7', 'after a Backspace')
    walk.type_into(n, 'B', '2', how='compose')
    walk.tap(n, 'cmdP')
    walk.expect_value(n, 'C', '9', 'after 7 + 2')
    walk.save('calculator-sum')

    typed = {(n, 'A'): walk.value(n, 'A'), (n, 'B'): walk.value(n, 'B'), (n, 'C'): walk.value(n, 'C')}
    walk.turn()
    walk.kept('with the sum shown', typed, n)
    walk.clock_in_sight(n)
    walk.save('calculator-turned')

    # A letter: the notice beside its box; a turn keeps it there.
    walk.type_into(n, 'A', '\u0444')
    before = walk.shot()
    walk.tap(n, 'cmdP')
    walk.notice_beside(n, 'A', before)
    walk.save('notice')
    typed[(n, 'A')] = walk.value(n, 'A')
    walk.turn()
    walk.kept('with the notice standing', typed, n, alert_beside=(n, 'A'))
    walk.save('notice-turned')
    # The next tap takes the notice away.
    walk.type_into(n, 'A', '7')
    walk.wait(lambda s: 'it still says «%s»' % s['alert']['text'] if s['alert'] else None,
              'the notice after the next tap')
    typed[(n, 'A')] = walk.value(n, 'A')

    # На главную minimises it; the switcher restores it, a turn between.
    walk.tap(n, 'Forrm2')
    walk.gone(n, minimised=True)
    walk.arrive(names.mainPage, 'calculator-minimised')
    walk.turn()
    walk.kept('with the calculator minimised', {}, names.mainPage, minimised=[n])
    walk.save('minimised-turned')
    walk.tap_switcher(n)
    walk.arrive(n, 'calculator-restored')
    walk.kept('restored from the switcher', typed, n)
    walk.turn()
    walk.kept('restored and turned back', typed, n)
    walk.save('calculator-restored-turned')


def farewell_and_end(walk):
    n = names.farewell
    walk.tap_switcher(names.mainPage)
    walk.arrive(names.mainPage, 'main-page-from-switcher')
    walk.tap(names.mainPage, 'Command6')
    walk.arrive(n, 'farewell', gone=[names.mainPage, names.clock])
    # Russian text, composed, into the box's own text (wherever the caret is).
    word = '\u0443\u0440\u0430'
    before = walk.value(n, 'Text1') or ''
    walk.tap_box(n, 'Text1', number=False)
    box = walk.element(walk.state(), n + '/Text1')['rect']
    untyped = walk.shot()
    walk.page.compose(word)

    def wrong(state):
        got = walk.element(state, n + '/Text1')['value'] or ''
        return None if word in got and got.replace(word, '', 1) == before else 'reads %r' % got
    walk.element_agrees(walk.wait(wrong, '%s after composing %r' % (label(n + '/Text1'), word)), n + '/Text1')
    # What the box holds is drawn: its text on the screen is longer (the
    # caret alone changes a few pixels).
    typed = walk.save('farewell-typed')
    if typed.differs(untyped, box) < 40 * walk.device.ratio ** 2:
        walk.fault('%s looks the same after composing %r' % (label(n + '/Text1'), word))
    # A tap on the window's background (below the box, at its left) closes it.
    state = walk.state()
    ground = walk.element(state, n + '/Label2')['rect']
    walk.tap_at(ground[0] + ground[2] * 0.03, ground[1] + ground[3] * 0.95)
    walk.gone(n)
    walk.arrive(names.calculator, 'calculator-left')
    walk.tap_at(*walk.close_box(names.calculator))
    walk.wait(lambda s: None if s['ended'] else 'not shown; the page shows %s' % sorted(s['windows']),
              'the end page', STEP_SECONDS, hard=True)
    walk.save('ended')


STEPS = [prompt_ok, pythagoras, quadratic, figures, help_windows, calculator, farewell_and_end]


def run_device(args, name, server):
    device = DEVICES[name]
    agent = AGENTS[device.agent]
    with chromium.Chromium(lang='ru') as browser:
        chrome = re.search(r'/(\d+)\.', browser.send('Browser.getVersion')['product']).group(1)
        page = browser.new_page()
        metadata = None
        if agent.metadata:
            brands = [{'brand': 'Chromium', 'version': chrome}, {'brand': 'Google Chrome', 'version': chrome},
                      {'brand': 'Not=A?Brand', 'version': '24'}]
            metadata = dict(agent.metadata, brands=brands, fullVersion=chrome + '.0.0.0')
        page.set_user_agent(agent.user_agent.format(chrome=chrome), agent.platform, metadata, 'ru')
        page.send('Emulation.setLocaleOverride', {'locale': 'ru'})
        page.emulate_device(device.width, device.height, device.ratio, agent.mobile)
        page.enable_touch(agent.touch_points)
        page.send('Emulation.setFocusEmulationEnabled', {'enabled': True})
        walk = TouchWalk(page, name, device, args.shots)
        ended = None
        try:
            load(walk, server.url('/index.html'))
            for step in STEPS:
                step(walk)
        except WalkFailure as failure:
            ended = str(failure)
        for thrown in page.exceptions:
            walk.fault('the page threw %s' % thrown.split('\n')[0])
        return walk, ended


def report(name, walk, ended):
    lines = []
    scales = ', '.join('%s %s' % (w, '/'.join('%.2f' % s for s in by.values()))
                       for w, by in walk.scales.items())
    for held, (r, i) in walk.smallest.items():
        lines.append('  smallest target at %s: %s, %s CSS px' % (held, label(i), size(r)))
    lines.append('  scales drawn: %s' % (scales or 'none measured'))
    for fault in walk.fault_lines():
        lines.append('  - ' + fault)
    if ended:
        lines.append('  - the walk ended: ' + ended)
    return '\n'.join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--page', help='the page\'s folder (index.html and its files)')
    parser.add_argument('--shots', default='touch-shots', help='where the screenshots go')
    parser.add_argument('--device', action='append', help='walk only these devices (--list)')
    parser.add_argument('--list', action='store_true')
    parser.add_argument('--skip-without-page', action='store_true',
                        help='exit 77 (skipped) where the page has not been laid out')
    args = parser.parse_args()
    if args.list:
        for name, d in DEVICES.items():
            print('%-22s %-8s %s %dx%d at %g' % (name, d.agent, d.kind, d.width, d.height, d.ratio))
        return 0
    devices = chromium.walk_page_and_choice(parser, args, args.device, DEVICES, 'device')
    if devices == 77:
        return 77
    os.makedirs(args.shots, exist_ok=True)
    for name in os.listdir(args.shots):
        if any(name.startswith(d + '-') for d in devices):
            os.unlink(os.path.join(args.shots, name))
    failed = []
    with chromium.StaticServer(args.page) as server:
        for name in devices:
            started = time.monotonic()
            try:
                walk, ended = run_device(args, name, server)
            except Exception as error:  # noqa: BLE001 - every device is reported, then the next walks
                failed.append(name)
                print('FAIL %-22s %5.1f s: %s' % (name, time.monotonic() - started, error), flush=True)
                traceback.print_exc()
                continue
            ok = not walk.faults and not ended
            if not ok:
                failed.append(name)
            print('%s %-22s %5.1f s, %d faults%s\n%s' % (
                'PASS' if ok else 'FAIL', name, time.monotonic() - started, len(walk.faults),
                ', ended early' if ended else '', report(name, walk, ended)), flush=True)
    print('%d of %d devices passed; screenshots in %s' % (len(devices) - len(failed), len(devices), args.shots))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
