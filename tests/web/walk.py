#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's page walked as a pupil uses it, in Debian's headless Chromium,
and in Firefox ESR and WebKitGTK (--engine).

Every step is a real mouse click or key press (Input.dispatch*Event through
tests/web/chromium.py; in Firefox and WebKit the WebDriver actions of their
drivers, tests/web/engines.py), and every check reads the screen:

- where a window stands: the area of its client colour around a bare spot of
  its client area, found in a screenshot, against the place its stored
  description gives (twips / 15, times the desktop area's scale, from the
  desktop area's corner);
- what a text box holds: the box is selected and copied (Ctrl+A, Ctrl+C), and
  the page reads the clipboard. Qt draws into one canvas, so there is no
  text to read from the page, and Qt 6.4 gives the browser no accessibility
  tree; a copy is what the pupil would paste elsewhere, and it reads digits
  and separators exactly, where comparing glyphs would depend on the fonts'
  rasterising at each scale;
- whether something changed (the ticking clock, a fault notice): pixels of a
  screenshot against an earlier one.

Screenshots of every step are written to --shots (CASE-NN-step.png).

The page's console must say no error while the program starts, in any of
the engines.

    walk.py --page build-web/schoolmath-1.0.0-web --single-file build-web/schoolmath-1.0.0.html
    walk.py --page DIR --case ru-1280x1024 --case cancel      (some cases only)
    walk.py --list                                            (the cases)
    walk-engine.sh walk.py --engine firefox --page DIR        (Firefox and WebKit need an X display)
"""

import argparse
import io
import json
import math
import os
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse

from PIL import Image, ImageChops, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import chromium  # noqa: E402
import engines  # noqa: E402
import descriptions  # noqa: E402
from descriptions import names  # noqa: E402


class WalkFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise WalkFailure(message)


# ---------------------------------------------------------- the bare spots

# Points of each window's client area that no control covers and no text
# reaches (client pixels of the stored layout), spread over the window: the
# client colour is read at the first, the window's area is the area of that
# colour around it, and the others must lie in that area, so that a window
# partly covered by another is not taken for one shown whole.
BARE_SPOTS = {
    names.startPrompt: [(20, 64), (340, 64), (20, 150), (340, 150)],     # beside the buttons, below the thanks
    names.mainPage: [(8, 8), (180, 8), (8, 200), (180, 200), (8, 360), (180, 360)],  # either side of the column
    names.quadratic: [(8, 100), (355, 100), (8, 225), (355, 5)],
    names.calculator: [(6, 64), (276, 64), (20, 195), (276, 195)],
    names.clock: [(44, 29), (92, 29), (4, 29), (138, 29)],           # below the three labels
    names.farewell: [(8, 100), (320, 100), (8, 5), (320, 5)],
}


# --------------------------------------------------------- the desktop area

class DesktopArea:
    """Where the runtime puts the desktop in the page's canvas.

    The canvas holds every window at its stored place with its frame (a
    window the desktop places at the default place, its frame's corner at
    24, 24) and the task bar below them; where the canvas's room on the page
    is smaller, the canvas is scaled down, the same in both directions, to
    fit. The windows' places are measured from the canvas's top left corner.
    """

    FRAME = (4, 22, 4, 4)      # left, top (the title bar's 18 and the border), right, bottom
    DEFAULT_FRAME_PLACE = (24, 24)
    TASK_BAR_HEIGHT = 28
    # The task bar's buttons: margin around them, gap between two, widest.
    BAR_MARGIN, BAR_GAP, BAR_WIDEST = 2, 3, 160

    def __init__(self, room):
        left, top, right, bottom = self.FRAME
        width = height = 0
        for name in descriptions.ROLES.values():
            d = descriptions.description(name)
            x, y, w, h = descriptions.places(name)
            if d.get('startUpPosition', 'manual') != 'manual':
                x, y = self.DEFAULT_FRAME_PLACE[0] + left, self.DEFAULT_FRAME_PLACE[1] + top
            width = max(width, int(x) + int(w) + right)
            height = max(height, int(y) + int(h) + bottom)
        self.needed = (width, height + self.TASK_BAR_HEIGHT)
        self.origin = (room[0], room[1])
        self.room = (room[2], room[3])
        self.scale = min(1.0, self.room[0] / self.needed[0], self.room[1] / self.needed[1])
        # The desktop Qt works on: the room in unscaled pixels.
        self.screen = (self.room[0] / self.scale, self.room[1] / self.scale)

    def to_page(self, x, y):
        return (self.origin[0] + x * self.scale, self.origin[1] + y * self.scale)

    def client_rect(self, window):
        left, top, width, height = descriptions.places(window)
        x, y = self.to_page(int(left), int(top))
        return (x, y, int(width) * self.scale, int(height) * self.scale)

    def task_bar_button_rect(self, index, count):
        """The rectangle (page) of the index-th of count task-bar buttons."""
        each = min(self.BAR_WIDEST, int((int(self.screen[0]) - 2 * self.BAR_MARGIN + self.BAR_GAP) / count)
                   - self.BAR_GAP)
        x = self.BAR_MARGIN + index * (each + self.BAR_GAP)
        y = int(self.screen[1]) - self.TASK_BAR_HEIGHT + self.BAR_MARGIN + 1
        left, top = self.to_page(x, y)
        return (left, top, each * self.scale, (self.TASK_BAR_HEIGHT - 2 * self.BAR_MARGIN - 1) * self.scale)

    def task_bar_button(self, index, count):
        """The centre (page) of the index-th of count task-bar buttons."""
        x, y, w, h = self.task_bar_button_rect(index, count)
        return (x + w / 2, y + h / 2)


# -------------------------------------------------------------- the screen

class Shot:
    """One screenshot, addressed in CSS pixels of the page."""

    def __init__(self, png, ratio):
        self.image = Image.open(io.BytesIO(png)).convert('RGB')
        self.ratio = ratio
        self.png = png

    def pixel(self, x, y):
        return self.image.getpixel((int(x * self.ratio), int(y * self.ratio)))

    def area_around(self, x, y, within, also=()):
        """The rectangle (CSS px) covered by the colour at (x, y), searched within
        a rectangle (x, y, w, h): the pixels of that colour reachable from the
        point without leaving it. None where a point of also lies outside it."""
        r = self.ratio
        wx, wy, ww, wh = within
        box = (max(0, int(wx * r)), max(0, int(wy * r)),
               min(self.image.width, int(math.ceil((wx + ww) * r))),
               min(self.image.height, int(math.ceil((wy + wh) * r))))
        crop = self.image.crop(box)

        def inside(px, py):
            return (int(px * r) - box[0], int(py * r) - box[1])
        seed = inside(x, y)
        if not (0 <= seed[0] < crop.width and 0 <= seed[1] < crop.height):
            return None
        filled = crop.copy()
        colour = crop.getpixel(seed)
        marker = tuple((c + 128) % 256 for c in colour)
        ImageDraw.floodfill(filled, seed, marker, thresh=0)
        for point in also:
            at = inside(*point)
            if not (0 <= at[0] < crop.width and 0 <= at[1] < crop.height) or filled.getpixel(at) != marker:
                return None
        found = ImageChops.difference(crop, filled).getbbox()
        if not found:
            return None
        left, top, right, bottom = found
        return ((box[0] + left) / r, (box[1] + top) / r, (right - left) / r, (bottom - top) / r)

    def crop(self, rect):
        x, y, w, h = rect
        r = self.ratio
        return self.image.crop((int(x * r), int(y * r), int((x + w) * r), int((y + h) * r)))

    def changed(self, earlier, rect=None):
        """The bounding box (CSS px) of what differs from an earlier shot, or None."""
        a, b = (self.image, earlier.image) if rect is None else (self.crop(rect), earlier.crop(rect))
        found = ImageChops.difference(a, b).getbbox()
        if not found:
            return None
        ox, oy = (0, 0) if rect is None else (rect[0], rect[1])
        l, t, r_, bt = found
        return (ox + l / self.ratio, oy + t / self.ratio, (r_ - l) / self.ratio, (bt - t) / self.ratio)

    def count_changed(self, earlier, rect, leaving_out=()):
        """The pixels within rect that differ from an earlier shot, but for
        those within the rectangles of leaving_out."""
        diff = ImageChops.difference(self.crop(rect), earlier.crop(rect)).convert('L')
        draw = ImageDraw.Draw(diff)
        r = self.ratio
        for x, y, w, h in leaving_out:
            draw.rectangle(((x - rect[0]) * r, (y - rect[1]) * r, (x - rect[0] + w) * r, (y - rect[1] + h) * r),
                           fill=0)
        return sum(1 for v in diff.getdata() if v)


def inflate(rect, by):
    x, y, w, h = rect
    return (x - by, y - by, w + 2 * by, h + 2 * by)


def near(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def fmt(rect):
    return '(%s)' % ', '.join('%.1f' % v for v in rect)


# --------------------------------------------------------------- the walker

class Walker:
    """One page of the program: finds windows, clicks controls, reads boxes."""

    TIMEOUT = 10

    def __init__(self, page, viewport, shots, case, origin=None):
        self.page = page
        self.width, self.height, self.ratio = viewport
        self.area = None     # once the page has its canvas
        self.bar = []        # the windows with a task-bar button, from the left
        self.shots = shots
        self.case = case
        self.step = 0
        self.found = {}      # window -> its client rect as last found on the screen
        self.origin = origin

    # -- the screen

    def shot(self):
        return Shot(self.page.screenshot(), self.ratio)

    def save(self, name, shot=None):
        self.step += 1
        path = os.path.join(self.shots, '%s-%02d-%s.png' % (self.case, self.step, name))
        with open(path, 'wb') as f:
            f.write((shot or self.shot()).png)
        return path

    def expected(self, window):
        return self.area.client_rect(window)

    def tolerance(self):
        # A place rounded to whole pixels at the area's scale, and the
        # screenshot's pixels at the device pixel ratio.
        return 2 + 1 / self.ratio

    def spots(self, window):
        x, y, w, h = self.expected(window)
        s = self.area.scale
        return [(x + (sx + 0.5) * s, y + (sy + 0.5) * s) for sx, sy in BARE_SPOTS[window]]

    def locate(self, window, shot, whole=True):
        """The client rect of the window as the screen shows it, or None where
        the screen has no area of one colour at the window's place (whole: with
        every bare spot of the window in it)."""
        expected = self.expected(window)
        spots = self.spots(window)
        found = shot.area_around(*spots[0], inflate(expected, 8), spots[1:] if whole else ())
        if found and near(found, expected, self.tolerance()):
            return found
        return None

    def measure_room(self):
        """The canvas's place and size on the page, as it is drawn there."""
        room = self.page.evaluate('''(() => {
            const r = Element.prototype.getBoundingClientRect.call(document.querySelector('#qtcanvas'));
            return [r.x, r.y, r.width, r.height];
        })()''')
        self.area = DesktopArea(room)

    def wait_window(self, window, shown=True, timeout=TIMEOUT, what='', minimised=False):
        """Waits until the window stands at its place (or, shown=False, is gone
        from it, minimised=True where it stays as its task-bar button); returns
        the last shot. The task bar gets a button for a window when it shows,
        at the right end, and loses it when the window hides."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.shot()
            # Shown: whole at its place; gone: not even partly there.
            found = self.locate(window, shot, whole=shown)
            if bool(found) == shown:
                if found:
                    self.found[window] = found
                    if window not in self.bar:
                        self.bar.append(window)
                else:
                    self.found.pop(window, None)
                    if not minimised and window in self.bar:
                        self.bar.remove(window)
                return shot
            if time.monotonic() > deadline:
                expected = self.expected(window)
                seen = shot.area_around(*self.spots(window)[0], inflate(expected, 8))
                partly = self.locate(window, shot, whole=False)
                self.save('FAILED-' + window, shot)
                raise WalkFailure('%s: %s %s at %s (scale %.3f); the screen shows %s there%s' % (
                    self.case, window, 'not shown' if shown else 'still shown', fmt(expected), self.area.scale,
                    'it partly covered' if partly else fmt(seen) if seen else 'no such area', what))
            time.sleep(0.1)

    # -- where to click

    def control_centre(self, window, control):
        cx, cy, cw, ch = self.found.get(window) or self.expected(window)
        left, top, width, height = descriptions.places(window, control)
        s = self.area.scale
        return (cx + (left + width / 2) * s, cy + (top + height / 2) * s)

    def client_point(self, window, x, y):
        cx, cy, cw, ch = self.found.get(window) or self.expected(window)
        return (cx + x * self.area.scale, cy + y * self.area.scale)

    def click(self, window, control, count=1):
        x, y = self.control_centre(window, control)
        self.page.click(x, y, click_count=count)
        time.sleep(0.05)

    def type_into(self, window, control, text):
        """Clicks into a box, selects what it holds and types text over it."""
        self.click(window, control)
        self.page.chord(chromium.CTRL, 'a')
        self.page.type_text(text)

    def read_focused(self):
        """The text of the box that has the focus, through a copy."""
        sentinel = '\u2400 nothing copied'
        self.page.evaluate('navigator.clipboard.writeText(%s)' % json.dumps(sentinel))
        self.page.chord(chromium.CTRL, 'a')
        self.page.chord(chromium.CTRL, 'c')
        deadline = time.monotonic() + 3
        while True:
            try:
                text = self.page.evaluate('navigator.clipboard.readText()')
            except engines.DriverError as e:
                # Firefox now and then refuses a read while it is still
                # taking the copy; the next one reads it.
                if 'NotAllowedError' not in str(e) or time.monotonic() > deadline:
                    raise
                text = sentinel
            if text != sentinel or time.monotonic() > deadline:
                return text
            time.sleep(0.05)

    def read_box(self, window, control, click=True):
        if click:
            self.click(window, control)
        return self.read_focused()

    def expect_box(self, window, control, wanted, click=True):
        text = self.read_box(window, control, click)
        check(text == wanted, '%s: %s.%s reads %r, wanted %r' % (self.case, window, control, text, wanted))

    # -- the page's own elements

    def element_shown(self, selector):
        return self.page.evaluate('''(() => {
            const e = document.querySelector(%s);
            if (!e) return false;
            const s = getComputedStyle(e), r = e.getBoundingClientRect();
            return s.display !== 'none' && s.visibility !== 'hidden' && r.width > 0 && r.height > 0;
        })()''' % json.dumps(selector))

    def element_centre(self, selector):
        return self.page.evaluate('''(() => {
            const r = document.querySelector(%s).getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2];
        })()''' % json.dumps(selector))

    def wait_element(self, selector, shown=True, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.element_shown(selector) != shown:
            if time.monotonic() > deadline:
                self.save('FAILED-' + selector.strip('#'))
                raise WalkFailure('%s: %s %s' % (self.case, selector, 'not shown' if shown else 'still shown'))
            time.sleep(0.1)

    def wait_first_frame(self, timeout=60):
        self.page.wait_for("performance.getEntriesByName('schoolmath-first-frame').length > 0", timeout=timeout)


# ------------------------------------------------------------ the task bar

def taskbar_button(walker, window):
    """The centre of the task-bar button of a window (CSS px)."""
    check(window in walker.bar, '%s: %s has no task-bar button' % (walker.case, window))
    return walker.area.task_bar_button(walker.bar.index(window), len(walker.bar))


def caption_ink(walker, shot, window):
    """The dark pixels of the caption on a window's task-bar button: beside
    its icon (the button's padding, the 16 px icon and the padding again)."""
    check(window in walker.bar, '%s: %s has no task-bar button' % (walker.case, window))
    x, y, w, h = walker.area.task_bar_button_rect(walker.bar.index(window), len(walker.bar))
    beside = 24 * walker.area.scale
    caption = shot.crop((x + beside, y, w - beside, h))
    return sum(1 for pixel in caption.getdata() if max(pixel) < 100)


def close_box(walker, window):
    """The centre of the close box in the window's title bar (CSS px): the
    rightmost dark mark on the title bar (the caption is drawn light on it),
    above the client area's right end."""
    x, y, w, h = walker.found[window]
    shot = walker.shot()
    s = walker.area.scale
    title = DesktopArea.FRAME[1] - DesktopArea.FRAME[0]
    band = (x + w - 30 * s, y - (title + 2) * s, 31 * s, title * s)
    crop = shot.crop(band)
    ink = [(px, py) for py in range(crop.height) for px in range(crop.width) if max(crop.getpixel((px, py))) < 100]
    check(ink, '%s: no close box above %s at %s' % (walker.case, window, fmt(band)))
    right = max(px for px, _ in ink)
    mark = [(px, py) for px, py in ink if px >= right - 12 * s * walker.ratio]
    cx = sum(px for px, _ in mark) / len(mark)
    cy = sum(py for _, py in mark) / len(mark)
    return (band[0] + cx / walker.ratio, band[1] + cy / walker.ratio)


# --------------------------------------------------------------- the steps

# Errors an engine's console is known to show while the program starts,
# each under a name: printed where seen, not failed on. One entry per cause,
# to be removed when the cause is.
def console_quiet_at_start(walker):
    """The console said no error while the page loaded and the program
    started."""
    errors = walker.page.console_errors()
    check(not errors, '%s: the console says at the start: %s' % (walker.case, errors))


def page_threw(page):
    """The uncaught exceptions of the page."""
    return list(page.exceptions)


def load(walker, url):
    walker.page.navigate(url)
    walker.wait_first_frame()
    walker.wait_element('#loading', shown=False)
    check(walker.element_shown('#qtcanvas'), '%s: the canvas is not shown' % walker.case)
    walker.measure_room()
    walker.bar = []
    console_quiet_at_start(walker)


def prompt_at_its_place(walker):
    shot = walker.wait_window(names.startPrompt)
    walker.save('prompt', shot)
    for window in (names.mainPage, names.clock):
        check(walker.locate(window, shot) is None, '%s: %s shown before Ok' % (walker.case, window))


def ok_gives_main_page_and_ticking_clock(walker):
    walker.click(names.startPrompt, 'Command1')
    walker.wait_window(names.mainPage)
    shot = walker.wait_window(names.clock)
    walker.wait_window(names.startPrompt, shown=False)
    clock = walker.found[names.clock]
    deadline = time.monotonic() + 2.0
    while True:
        later = walker.shot()
        if later.changed(shot, clock):
            break
        check(time.monotonic() < deadline, '%s: the clock did not change in 2 s' % walker.case)
        time.sleep(0.1)
    walker.save('main-page-and-clock', later)


def quadratic(walker):
    walker.click(names.mainPage, 'Command2')
    walker.wait_window(names.quadratic)
    walker.wait_window(names.mainPage, shown=False)
    for box, text in (('A', '1'), ('B', '-3'), ('C', '2')):
        walker.type_into(names.quadratic, box, text)
    walker.click(names.quadratic, 'D')
    walker.expect_box(names.quadratic, 'D', '1', click=False)
    walker.click(names.quadratic, 'Resh', count=2)
    walker.expect_box(names.quadratic, 'Resh', '1', click=False)
    walker.click(names.quadratic, 'Reshh', count=2)
    walker.expect_box(names.quadratic, 'Reshh', '2', click=False)
    walker.save('quadratic')
    walker.click(names.quadratic, 'Forrm2')
    walker.wait_window(names.mainPage)
    walker.wait_window(names.quadratic, shown=False)


def calculator(walker, point):
    walker.click(names.mainPage, 'Command3')
    walker.wait_window(names.calculator)
    walker.wait_window(names.mainPage, shown=False)
    walker.type_into(names.calculator, 'A', '7')
    walker.type_into(names.calculator, 'B', '2')
    walker.click(names.calculator, 'cmdP')
    walker.expect_box(names.calculator, 'C', '9')
    walker.type_into(names.calculator, 'A', '5')
    walker.click(names.calculator, 'cmdD')
    walker.expect_box(names.calculator, 'C', '2%s5' % point)
    walker.save('calculator')


def letter_gives_notice(walker, point):
    walker.type_into(names.calculator, 'A', 'x')
    plus = walker.control_centre(names.calculator, 'cmdP')
    walker.page.move(*plus)
    time.sleep(0.3)
    before = walker.shot()
    walker.click(names.calculator, 'cmdP')
    # The notice stands beside A, the box the text came from: something new
    # there, apart from the button just pressed.
    s = walker.area.scale
    a = descriptions.places(names.calculator, 'A')
    ax, ay = walker.client_point(names.calculator, a[0], a[1])
    around = inflate((ax, ay, a[2] * s, a[3] * s), 120 * s)
    button = inflate((plus[0] - 13 * s, plus[1] - 13 * s, 26 * s, 26 * s), 2)
    # Neither the button's hover (late in WebKit) nor A's blinking text
    # cursor is the notice: only what changed beside both counts.
    box = inflate((ax, ay, a[2] * s, a[3] * s), 2)
    deadline = time.monotonic() + 3
    while True:
        after = walker.shot()
        if after.count_changed(before, around, leaving_out=(button, box)) > 150 * s * s:
            break
        check(time.monotonic() < deadline, '%s: no fault notice beside A after "+" with a letter in it' % walker.case)
        time.sleep(0.1)
    walker.save('notice', after)
    # The result box keeps the quotient.
    walker.expect_box(names.calculator, 'C', '2%s5' % point)


def home_minimises_calculator(walker, point):
    walker.click(names.calculator, 'Forrm2')
    walker.wait_window(names.mainPage)
    minimised = walker.wait_window(names.calculator, shown=False, minimised=True)
    walker.save('calculator-minimised', minimised)
    walker.page.click(*taskbar_button(walker, names.calculator))
    walker.wait_window(names.calculator)
    walker.expect_box(names.calculator, 'C', '2%s5' % point)
    restored = walker.shot()
    walker.save('calculator-restored', restored)
    # The active window's button has its caption in bold: at every scale and
    # device pixel ratio clearly heavier than the same caption in regular.
    regular, bold = caption_ink(walker, minimised, names.calculator), caption_ink(walker, restored, names.calculator)
    check(regular and bold >= 1.4 * regular,
          '%s: the active calculator\'s task-bar caption is not in bold: %d dark pixels against %d' % (
              walker.case, bold, regular))


def inserted_text_reaches_box(walker):
    """Text that comes as an input method, an on-screen keyboard or
    dictation gives it (an insertion, no key events) reaches the focused box."""
    walker.click(names.mainPage, 'Command3')
    walker.wait_window(names.calculator)
    walker.click(names.calculator, 'A')
    walker.page.insert_text('42')
    text = walker.read_box(names.calculator, 'A', click=False)
    check(text == '42', '%s: %s.A reads %s after inserting "42"' % (
        walker.case, names.calculator, 'nothing' if text.startswith('\u2400') else repr(text)))
    walker.save('inserted')


def exit_farewell_close_and_end(walker):
    # The calculator restored stands over the main page's "Exit": the main
    # page's task-bar button brings it to the front.
    walker.page.click(*taskbar_button(walker, names.mainPage))
    walker.wait_window(names.mainPage)
    walker.click(names.mainPage, 'Command6')
    walker.wait_window(names.farewell)
    walker.wait_window(names.mainPage, shown=False)
    walker.wait_window(names.clock, shown=False)
    walker.save('farewell')
    walker.page.click(*walker.client_point(names.farewell, *BARE_SPOTS[names.farewell][0]))
    walker.wait_window(names.farewell, shown=False)
    walker.wait_window(names.calculator)
    walker.page.click(*close_box(walker, names.calculator))
    walker.wait_element('#ended')
    check(not walker.element_shown('#qtcanvas'), '%s: the canvas is still shown after the end' % walker.case)
    check(not page_threw(walker.page), '%s: the page threw: %s' % (walker.case, page_threw(walker.page)))
    walker.save('ended')


def restart(walker):
    walker.page.click(*walker.element_centre('#restart'))
    walker.wait_first_frame()
    walker.wait_element('#ended', shown=False)
    walker.save('restarted', walker.wait_window(names.startPrompt))


def requests_and_storage(walker, own, server=None):
    """Every request went to the page's own files, each of them there, and
    the page keeps nothing in the browser."""
    foreign = [u for u in walker.page.requests if not own(u)]
    check(not foreign, '%s: requests beyond the page\'s own files: %s' % (walker.case, foreign))
    if server:
        missing = [(path, status) for _, path, status in server.requests if status >= 400]
        check(not missing, '%s: files the page asked for and does not have: %s' % (walker.case, missing))
    stored = walker.page.stored()
    check(not any(stored.values()), '%s: the page left behind: %s' % (walker.case, stored))


# ------------------------------------------- borders, zoom, leaving the page

# What Qt writes when it draws a window that has no pixels.
EMPTY_WINDOW_WARNINGS = ('null image', 'Paint device returned engine', 'Painter not active')


def console_clean(walker):
    found = [line for line in walker.page.console_text().split('\n')
             if any(warning in line for warning in EMPTY_WINDOW_WARNINGS)]
    check(not found, '%s: the console says %s' % (walker.case, found))


def task_bar_on_screen(walker, shot):
    """The task bar's face as the screen shows it (CSS px): the area of its
    colour around its right end, where no button reaches."""
    area = walker.area
    s = area.scale
    x, y = area.to_page(area.screen[0] - 3, area.screen[1] - DesktopArea.TASK_BAR_HEIGHT / 2)
    bottom = area.origin[1] + area.room[1]
    return shot.area_around(x, y, (area.origin[0], bottom - 200 * s, area.room[0], 200 * s))


def touch_swipe(page, points, hold=0.02):
    """One finger down at the first point, drawn through the others, and up."""
    for n, (x, y) in enumerate(points):
        page.send('Input.dispatchTouchEvent', {
            'type': 'touchStart' if n == 0 else 'touchMove',
            'touchPoints': [{'x': x, 'y': y, 'id': 0, 'radiusX': 1, 'radiusY': 1, 'force': 1}]})
        time.sleep(hold)
    page.send('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


def steps(start, end, count=10):
    return [(start[0] + (end[0] - start[0]) * i / count, start[1] + (end[1] - start[1]) * i / count)
            for i in range(count + 1)]


def extent(shot, x, y, dx, dy, background):
    """From (x, y), the last point in the direction (dx, dy) before the
    background colour or the edge of the screenshot (CSS px, a device pixel
    at a time)."""
    step = 1 / shot.ratio
    last = (x, y)
    while True:
        nx, ny = last[0] + dx * step, last[1] + dy * step
        if not (0 <= nx * shot.ratio < shot.image.width and 0 <= ny * shot.ratio < shot.image.height):
            return last
        if shot.pixel(nx, ny) == background:
            return last
        last = (nx, ny)


def task_bar_keeps_its_place(walker):
    """The bar's top edge dragged up and down with the mouse, its top left
    corner dragged in, a finger swiped along it: it stays where it is, as
    high as it is, and the main page's buttons above it stay uncovered."""
    shot = walker.shot()
    bar = task_bar_on_screen(walker, shot)
    check(bar and near((bar[2], bar[3]), (walker.area.room[0], (DesktopArea.TASK_BAR_HEIGHT - 2) * walker.area.scale),
                       walker.tolerance()),
          '%s: no task bar along the bottom of the page: %s' % (walker.case, bar and fmt(bar)))
    edge = bar[1] - 2 * walker.area.scale   # the bar's top pixel
    middle = walker.area.origin[0] + walker.area.room[0] / 2
    gestures = [
        ('dragged-up', lambda: walker.page.drag(middle, edge + 1, middle, 300)),
        ('dragged-down', lambda: walker.page.drag(middle, edge + 1, middle, walker.height - 1)),
        ('corner-dragged-in', lambda: walker.page.drag(walker.area.origin[0] + 1, edge + 1, 400, 200)),
        ('swiped', lambda: touch_swipe(walker.page, steps((60, edge + 1), (middle + 300, edge - 2)))),
    ]
    for name, gesture in gestures:
        gesture()
        time.sleep(0.3)
        after = walker.shot()
        walker.save('task-bar-' + name, after)
        found = task_bar_on_screen(walker, after)
        check(found and near(found, bar, walker.tolerance()),
              '%s: the task bar %s stands at %s, was at %s' % (walker.case, name, found and fmt(found), fmt(bar)))
        walker.wait_window(names.mainPage)
    console_clean(walker)


def clock_dragged_to_a_sliver(walker):
    """The clock taken by its frame's top right corner and drawn down past its
    bottom left, as random input found it: it keeps a client area of a pixel
    under its title bar, wide enough for its close box, which closes it; and
    nothing is drawn without pixels."""
    s = walker.area.scale
    x, y, w, h = walker.found.get(names.clock) or walker.expected(names.clock)
    border = DesktopArea.FRAME[2]
    before = walker.shot()
    # The desktop beside the clock, and the clock's frame: its border around
    # the client area, its top found on the screen.
    background = before.pixel(x - (border + 6) * s, y + h / 2)
    left, right, bottom = x - border * s, x + w + border * s - 1 / walker.ratio, y + h + border * s - 1 / walker.ratio
    top = extent(before, x + w - 10 * s, y - 1 / walker.ratio, 0, -1, background)[1]
    title = (y - top) / s   # the title bar with the borders above and below it
    walker.page.drag(right - 1, top + 1, right - 1 - 364 * s, top + 1 + 270 * s)
    time.sleep(0.3)
    shot = walker.shot()
    walker.save('clock-sliver', shot)
    check(shot.pixel(x + w - 3 * s, y + 3 * s) == background,
          '%s: the clock still stands at its size after the drag' % walker.case)
    # Its left and bottom edges stay; its right and top are found from there.
    inside = (left + 2 * s, bottom - 2 * s)
    found_right = extent(shot, inside[0], inside[1], 1, 0, background)[0]
    found_top = extent(shot, inside[0], inside[1], 0, -1, background)[1]
    width = (found_right - left) / s + 1 / walker.ratio
    height = (bottom - found_top) / s + 1 / walker.ratio
    # A pixel of client area under the title bar and the borders; room for
    # the system menu and the close box, 16 pixels each, side by side.
    check(abs(height - (title + border + 1)) <= 1,
          '%s: the clock\'s frame is %.1f pixels high, wanted %.1f' % (walker.case, height, title + border + 1))
    check(2 * border + 2 * 16 <= width <= 2 * border + 4 * 16,
          '%s: the clock\'s frame is %.1f pixels wide' % (walker.case, width))
    walker.found[names.clock] = (x, bottom - border * s, width * s - 2 * border * s, s)
    walker.page.click(*close_box(walker, names.clock))
    time.sleep(0.3)
    closed = walker.shot()
    check(closed.pixel(*inside) == background, '%s: the clock\'s close box did not close it' % walker.case)
    walker.save('clock-closed', closed)
    console_clean(walker)


def resize_walk(args, case):
    with served(args.page) as server, engines.browser(args.engine, 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        load(walker, server.url('/index.html'))
        prompt_at_its_place(walker)
        ok_gives_main_page_and_ticking_clock(walker)
        task_bar_keeps_its_place(walker)
        clock_dragged_to_a_sliver(walker)
        check(not page_threw(page), '%s: the page threw: %s' % (case, page_threw(page)))


# The visual viewport as the page last drew it: its scale, its offset from
# the layout's corner and its size, in CSS pixels.
VISUAL_VIEWPORT = ('[visualViewport.scale, visualViewport.offsetLeft, visualViewport.offsetTop, '
                   'visualViewport.width, visualViewport.height]')


def settled_viewport(page, frames=6, timeout=15):
    """The visual viewport once it has held still for a number of the page's
    frames in a row: a pinch's zoom and any scroll after it are done, and the
    browser has drawn (and the protocol knows) the scale that the page shows."""
    return page.evaluate(
        '(function () {'
        ' return new Promise(function (resolve) {'
        '  var last = null, still = 0, until = performance.now() + %d;'
        '  function look() {'
        '   var now = %s;'
        '   still = last && now.every(function (v, i) { return Math.abs(v - last[i]) < 1e-3; }) ? still + 1 : 0;'
        '   last = now;'
        '   if (still >= %d || performance.now() > until) resolve(now); else requestAnimationFrame(look);'
        '  }'
        '  requestAnimationFrame(look);'
        ' });'
        '})()' % (timeout * 1000, VISUAL_VIEWPORT, frames), timeout=timeout + 30)


def two_finger_pinch(page, x, y, start, zoom, farthest):
    """Two fingers down either side of (x, y) of the screen, start CSS px
    from it, drawn apart until the page shows itself zoom times as large or
    the fingers are farthest px from (x, y): a pinch that zooms in, as the
    browser recognises it from real touches (it zooms once the fingers have
    gone some way apart). (Input.synthesizePinchGesture with touch as its
    source zooms not even a bare page in headless Chromium 156; from the
    default source it is a touch pad's pinch, which goes around touch
    events.) The protocol takes a touch's place in CSS pixels of what the
    zoom shows, and the browser draws it on the screen at the scale it last
    drew: fingers given at fixed places would run apart on the screen as the
    page zooms, and their midpoint off with the scale (the page zoomed to
    its limit and flung aside, more or less as a loaded machine let the
    frames come). So every move waits for the zoom of the move before it to
    be drawn, and places the fingers where they stand on the screen at that
    scale. Returns the visual viewport as the pinch left it."""
    def fingers(d, scale):  # the first finger on the right, the second on the left
        return [{'x': (x + d) / scale, 'y': y / scale, 'id': 0, 'radiusX': 1, 'radiusY': 1, 'force': 1},
                {'x': (x - d) / scale, 'y': y / scale, 'id': 1, 'radiusX': 1, 'radiusY': 1, 'force': 1}]
    scale = settled_viewport(page)[0]
    page.send('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': fingers(start, scale)})
    d = start
    while scale < zoom and d < farthest:
        d = min(d + start / 8, farthest)
        page.send('Input.dispatchTouchEvent', {'type': 'touchMove', 'touchPoints': fingers(d, scale)})
        scale = settled_viewport(page, frames=3)[0]
    page.send('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
    return settled_viewport(page)


def mirror_centre(page, window, control, timeout=30):
    """The centre of the page's element for a control, in CSS pixels, once the
    page's tree holds it with a size."""
    expression = ('(function () { var e = document.querySelector(\'#schoolmath-mirror [data-id="%s/%s"]\');'
                  ' if (!e) return null; var b = Element.prototype.getBoundingClientRect.call(e);'
                  ' return b.width > 0 && b.height > 0 ? [b.left + b.width / 2, b.top + b.height / 2] : null; })()'
                  % (window, control))
    page.wait_for(expression + ' !== null', timeout=timeout)
    time.sleep(0.3)  # the layout settles after the first frame
    return tuple(page.evaluate(expression))


def pinch_zoom(args, case, width, height, ratio, mobile):
    """Two fingers pinch the page larger over the start prompt's buttons, the
    first of them down on or towards Cancel, the second on or towards Ok: the
    page zooms, and the fingers click nothing (Cancel would end the program).
    A tap on Ok while zoomed lands on Ok: the main page shows (where the
    desktop places it, or, on a finger's page, as the window in use)."""
    with served(args.page) as server, engines.browser(args.engine, 'ru') as browser:
        page = open_page(browser, width, height, ratio, 'ru', server.origin)
        page.set_viewport(width, height, ratio, mobile=mobile)
        page.enable_touch()
        walker = Walker(page, (width, height, ratio), args.shots, case)
        load(walker, server.url('/index.html'))
        if mobile:
            # A finger's page may show the prompt alone and large: its buttons
            # where the page's elements for them stand.
            ok = mirror_centre(page, names.startPrompt, 'Command1')
            cancel = mirror_centre(page, names.startPrompt, 'Command2')
        else:
            prompt_at_its_place(walker)
            ok = walker.control_centre(names.startPrompt, 'Command1')
            cancel = walker.control_centre(names.startPrompt, 'Command2')
        centre = ((ok[0] + cancel[0]) / 2, (ok[1] + cancel[1]) / 2)
        # The fingers start on the buttons, or 40 px from between them where
        # the buttons stand wider apart, and are drawn apart until the page
        # shows itself 2.5 times as large, at most 5 times as far apart.
        start = min(cancel[0] - centre[0], 40)
        scale, dx, dy, seen_width, seen_height = two_finger_pinch(page, centre[0], centre[1], start, 2.5,
                                                                  5 * start)
        check(scale > 1.5, '%s: a pinch left the page at scale %.2f' % (case, scale))
        walker.save('zoomed')
        check(walker.element_shown('#qtcanvas') and not walker.element_shown('#ended'),
              '%s: the pinch that began on Cancel ended the program' % case)
        # Ok where the zoomed page shows it. The protocol takes a touch's
        # place in CSS pixels from the corner of what the zoom shows.
        at = (ok[0] - dx, ok[1] - dy)
        check(0 <= at[0] < seen_width and 0 <= at[1] < seen_height,
              '%s: Ok at %s is out of sight at scale %.2f' % (case, fmt(ok), scale))
        page.tap(*at)
        # The tap is taken while zoomed: the main page's element comes into
        # the page's tree before the zoom is let go of.
        main_page = 'document.querySelector(\'#schoolmath-mirror [data-id="%s"]\') !== null' % names.mainPage
        try:
            page.wait_for(main_page)
        except TimeoutError:
            check(False, '%s: no main page after a tap on Ok at %s at scale %.2f' % (case, fmt(at), scale))
        page.send('Emulation.setPageScaleFactor', {'pageScaleFactor': 1})
        settled_viewport(page)
        if mobile:
            walker.save('ok-tapped-while-zoomed')
        else:
            walker.wait_window(names.mainPage, what=' after a tap on Ok at scale %.2f' % scale)
            walker.save('ok-tapped-while-zoomed', walker.wait_window(names.clock))
        check(not page_threw(page), '%s: the page threw: %s' % (case, page_threw(page)))


def try_leaving(page, stay, timeout=10):
    """Reloads the page, as leaving it would; returns the type of the dialog
    the browser opened first (dismissed where stay, else accepted), None where
    it left without asking."""
    page.drain_events()
    threading.Thread(target=lambda: page.send('Page.reload', {}, timeout=60), daemon=True).start()
    event = page.wait_first(('Page.javascriptDialogOpening', 'Page.loadEventFired'), timeout=timeout)
    check(event, 'the page neither asked nor left in %d s' % timeout)
    method, params = event
    if method == 'Page.loadEventFired':
        return None
    page.send('Page.handleJavaScriptDialog', {'accept': not stay})
    return params.get('type')


def leaving_asks_while_running(args, case):
    """While the program runs, the browser asks before the page is left (and
    the program runs on when the pupil stays); after its end, it does not."""
    with served(args.page) as server, engines.browser(args.engine, 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        load(walker, server.url('/index.html'))
        prompt_at_its_place(walker)
        walker.click(names.startPrompt, 'Command1')
        walker.wait_window(names.mainPage)
        asked = try_leaving(page, stay=True)
        check(asked == 'beforeunload', '%s: leaving the running program asked %r' % (case, asked))
        time.sleep(0.5)
        walker.save('stayed', walker.wait_window(names.mainPage, what=' after staying'))
        asked = try_leaving(page, stay=False)
        check(asked == 'beforeunload', '%s: leaving the running program again asked %r' % (case, asked))
        page.wait_event('Page.loadEventFired', timeout=60)
        walker.wait_first_frame()
        walker.measure_room()
        walker.bar = []
        prompt_at_its_place(walker)
        walker.click(names.startPrompt, 'Command2')
        walker.wait_element('#ended')
        walker.save('ended')
        asked = try_leaving(page, stay=False)
        check(asked is None, '%s: leaving the end page asked %r' % (case, asked))
        walker.wait_first_frame()
        walker.save('left-after-the-end', walker.wait_window(names.startPrompt))


# --------------------------------------------------------------- the cases

def served(page_folder):
    return chromium.StaticServer(page_folder)


def same_origin(origin):
    return lambda url: url.startswith(origin + '/') or url.startswith(('blob:' + origin, 'data:'))


def open_page(browser, width, height, ratio, lang, origin):
    if browser.engine != 'chromium':
        # Firefox and WebKit take the language from their start, the
        # clipboard from their options (tests/web/engines.py).
        page = browser.new_page(width=width, height=height, device_scale_factor=ratio)
        page.engine = browser.engine
        return page
    page = browser.new_page(width=width, height=height, device_scale_factor=ratio)
    page.engine = browser.engine
    page.record_network()
    page.set_locale(lang)
    page.send('Emulation.setFocusEmulationEnabled', {'enabled': True})
    # The walk reads boxes through the clipboard (file:// pages too, so for
    # every origin).
    browser.send('Browser.grantPermissions', {'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
    return page


def whole_walk(args, case, width, height, ratio, lang, single_file=False):
    point = ',' if lang.startswith('ru') else '.'
    server = None
    try:
        if single_file:
            check(args.single_file and os.path.exists(args.single_file), 'no single-file page given')
            url = 'file://' + urllib.parse.quote(os.path.abspath(args.single_file))
            origin = 'file://'
            own = lambda u: u == url or u.startswith(('data:', 'blob:'))  # noqa: E731
        else:
            server = served(args.page).start()
            origin = server.origin
            url = server.url('/index.html')
            own = same_origin(origin)
        with engines.browser(args.engine, lang, ratio) as browser:
            page = open_page(browser, width, height, ratio, lang, origin)
            walker = Walker(page, (width, height, ratio), args.shots, case)
            load(walker, url)
            prompt_at_its_place(walker)
            ok_gives_main_page_and_ticking_clock(walker)
            quadratic(walker)
            calculator(walker, point)
            letter_gives_notice(walker, point)
            home_minimises_calculator(walker, point)
            exit_farewell_close_and_end(walker)
            restart(walker)
            requests_and_storage(walker, own, server)
    finally:
        if server:
            server.stop()


def single_file_unzipped_by_script(args, case):
    """The single-file page in a browser without DecompressionStream (as
    Safari before 16.4): the page unzips its WebAssembly itself and the
    prompt comes as ever, from file://."""
    check(args.single_file and os.path.exists(args.single_file), 'no single-file page given')
    url = 'file://' + urllib.parse.quote(os.path.abspath(args.single_file))
    with engines.browser('chromium', 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', 'file://')
        page.add_script_on_load('delete window.DecompressionStream;')
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        load(walker, url)
        prompt_at_its_place(walker)
        check(not page.exceptions, '%s: the page threw: %s' % (case, page.exceptions))


def cancel_ends(args, case):
    with served(args.page) as server, engines.browser(args.engine, 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        load(walker, server.url('/index.html'))
        prompt_at_its_place(walker)
        walker.click(names.startPrompt, 'Command2')
        walker.wait_element('#ended')
        check(not page_threw(page), '%s: the page threw: %s' % (case, page_threw(page)))
        walker.save('ended')
        requests_and_storage(walker, same_origin(server.origin), server)


def inserted_text(args, case):
    with served(args.page) as server, engines.browser(args.engine, 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        load(walker, server.url('/index.html'))
        prompt_at_its_place(walker)
        ok_gives_main_page_and_ticking_clock(walker)
        inserted_text_reaches_box(walker)


def offline_from_cache(args, case):
    """Served once from localhost; the service worker keeps the page; with the
    server stopped, the page opens again from the worker's cache."""
    server = served(args.page).start()
    try:
        with engines.ChromiumBrowser(lang='ru') as browser:
            page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
            walker = Walker(page, (1280, 1024, 1), args.shots, case)
            load(walker, server.url('/index.html'))
            page.wait_for('navigator.serviceWorker.getRegistration().then(r => !!(r && r.active))', timeout=60)
            walker.wait_window(names.startPrompt)
            server.stop()
            # The program runs: the browser asks before the page is left.
            if try_leaving(page, stay=False):
                page.wait_event('Page.loadEventFired', timeout=60)
            walker.wait_first_frame()
            walker.save('offline-prompt', walker.wait_window(names.startPrompt))
            check(page.evaluate('!!navigator.serviceWorker.controller'),
                  '%s: the page was not opened by its service worker' % case)
    finally:
        server.stop()


def loading_bar_moves(args, case):
    """While the program's WebAssembly is still on its way (its request held
    back), the loading notice's bar moves: its pixels differ from one
    screenshot to the next, its block runs the page's own keyframes, and
    once the request goes on the program starts as ever."""
    with served(args.page) as server, engines.browser('chromium', 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        page.send('Fetch.enable', {'patterns': [{'urlPattern': '*/schoolmath.wasm', 'requestStage': 'Request'}]})
        page.navigate(server.url('/index.html'), wait=None)
        held = page.wait_event('Fetch.requestPaused', timeout=30)
        walker.wait_element('#loading')
        animation = page.evaluate('''(() => {
            const name = getComputedStyle(document.querySelector('#loading .bar'), '::after').animationName;
            const frames = [...document.styleSheets].flatMap(sheet => [...sheet.cssRules])
                .filter(rule => rule instanceof CSSKeyframesRule).map(rule => rule.name);
            return {name, frames};
        })()''')
        check(animation['name'] in animation['frames'],
              '%s: the bar runs the animation %r, the page has keyframes %s'
              % (case, animation['name'], animation['frames']))
        bar = page.evaluate('''(() => {
            const r = document.querySelector('#loading .bar').getBoundingClientRect();
            return [r.x, r.y, r.width, r.height];
        })()''')
        # A sweep takes 1.4 s: shots 0.3 s apart never find the block at one place.
        shots = [walker.shot()]
        for _ in range(3):
            time.sleep(0.3)
            shots.append(walker.shot())
        walker.save('loading', shots[0])
        for earlier, later in zip(shots, shots[1:]):
            check(later.count_changed(earlier, bar) > 0, '%s: the loading bar stood still for 0.3 s' % case)
        check('Загрузка' in page.evaluate("document.getElementById('loading-state').textContent"),
              '%s: the notice no longer says it is loading while the program is held back' % case)
        page.send('Fetch.continueRequest', {'requestId': held['requestId']})
        walker.wait_first_frame()
        walker.wait_element('#loading', shown=False)
        walker.measure_room()
        prompt_at_its_place(walker)


def permissions_refused(args, case):
    """A browser that knows none of the clipboard's permissions (WebKit
    rejects a query for either with a TypeError): the page starts with no
    unhandled rejection, and the prompt comes as ever."""
    with served(args.page) as server, engines.browser('chromium', 'ru') as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        page.add_script_on_load('''(() => {
            const query = navigator.permissions.query.bind(navigator.permissions);
            navigator.permissions.query = function (descriptor) {
                if (descriptor && String(descriptor.name).startsWith('clipboard-'))
                    return Promise.reject(new TypeError('Type error'));
                return query(descriptor);
            };
        })();''')
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        load(walker, server.url('/index.html'))
        prompt_at_its_place(walker)
        time.sleep(0.5)  # a rejection is reported once the tasks after it have run
        check(not page.exceptions, '%s: the page threw: %s'
              % (case, [text.split('\n')[0] for text in page.exceptions]))


# How the page tells a pupil that this browser cannot run the program.
UNSUPPORTED = {
    'no-webgl': dict(args=['--disable-webgl'], script=None),
    'no-webassembly': dict(args=[], script='delete window.WebAssembly;'),
}


def cannot_run(args, case, kind):
    how = UNSUPPORTED[kind]
    with served(args.page) as server, engines.ChromiumBrowser(lang='ru', args=how['args']) as browser:
        page = open_page(browser, 1280, 1024, 1, 'ru', server.origin)
        if how['script']:
            page.add_script_on_load(how['script'])
        walker = Walker(page, (1280, 1024, 1), args.shots, case)
        page.navigate(server.url('/index.html'))
        walker.wait_element('#unsupported')
        text = page.evaluate("document.querySelector('#unsupported').innerText")
        check(any('\u0400' <= c <= '\u04ff' for c in text), '%s: the message is not in Russian: %r' % (case, text))
        check(not walker.element_shown('#loading'), '%s: still loading beside the message' % case)
        walker.save('unsupported')


CASES = {
    'ru-1280x1024': lambda a, c: whole_walk(a, c, 1280, 1024, 1, 'ru'),
    'ru-1024x768': lambda a, c: whole_walk(a, c, 1024, 768, 1, 'ru'),
    'ru-1280x1024-ratio2': lambda a, c: whole_walk(a, c, 1280, 1024, 2, 'ru'),
    'en-1024x768': lambda a, c: whole_walk(a, c, 1024, 768, 1, 'en-US'),
    'file-ru-1280x1024': lambda a, c: whole_walk(a, c, 1280, 1024, 1, 'ru', single_file=True),
    'file-unzipped-by-script': single_file_unzipped_by_script,
    'cancel': cancel_ends,
    'loading-bar': loading_bar_moves,
    'clipboard-permissions-refused': permissions_refused,
    'resize': resize_walk,
    'pinch-zoom-tablet-1024x768': lambda a, c: pinch_zoom(a, c, 1024, 768, 2, mobile=True),
    'pinch-zoom-touch-screen-1280x800': lambda a, c: pinch_zoom(a, c, 1280, 800, 1, mobile=False),
    'leaving': leaving_asks_while_running,
    'inserted-text-1280x1024': inserted_text,
    'offline': offline_from_cache,
    'unsupported-no-webgl': lambda a, c: cannot_run(a, c, 'no-webgl'),
    'unsupported-no-webassembly': lambda a, c: cannot_run(a, c, 'no-webassembly'),
}


# The cases walked in Firefox and WebKit too: every step a mouse or the
# keys do. The others go through what the DevTools protocol alone gives
# (touch, pinch zoom, the dialog on leaving, a stopped server's cache,
# switches that take WebGL away), in Chromium.
EVERY_ENGINE = ['ru-1280x1024', 'ru-1024x768', 'ru-1280x1024-ratio2', 'en-1024x768', 'file-ru-1280x1024',
                'cancel', 'inserted-text-1280x1024']


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--engine', choices=engines.ENGINES, default='chromium',
                        help='the browser (Firefox and WebKit walk the cases of EVERY_ENGINE)')
    parser.add_argument('--page', help='the page\'s folder (index.html and its files)')
    parser.add_argument('--single-file', help='the single-file page')
    parser.add_argument('--shots', default='walk-shots', help='where the screenshots go')
    parser.add_argument('--case', action='append', help='run only these cases')
    parser.add_argument('--list', action='store_true')
    parser.add_argument('--skip-without-page', action='store_true',
                        help='exit 77 (skipped) where the page has not been laid out')
    args = parser.parse_args()
    known = CASES if args.engine == 'chromium' else {c: CASES[c] for c in EVERY_ENGINE}
    if args.list:
        print('\n'.join(known))
        return 0
    cases = chromium.walk_page_and_choice(parser, args, args.case, known, 'case')
    if cases == 77:
        return 77
    if args.engine == 'webkit':
        # The page's console reaches no client of WebKitWebDriver: a copy of
        # the page keeps it from its first script.
        copies = tempfile.TemporaryDirectory(prefix='schoolmath-webkit-page-')
        args.page, args.single_file = engines.webkit_page_copy(args.page, args.single_file, copies.name)
    os.makedirs(args.shots, exist_ok=True)
    for name in os.listdir(args.shots):
        if any(name.startswith(c + '-') for c in cases):
            os.unlink(os.path.join(args.shots, name))
    failed = []
    skipped = []
    for case in cases:
        started = time.monotonic()
        try:
            CASES[case](args, case)
            print('PASS %-28s %5.1f s' % (case, time.monotonic() - started), flush=True)
        except engines.Unsupported as e:
            skipped.append(case)
            print('SKIP %-28s %5.1f s: %s cannot: %s' % (case, time.monotonic() - started, args.engine, e),
                  flush=True)
        except Exception as e:  # noqa: BLE001 - every case is reported, then the next runs
            failed.append(case)
            print('FAIL %-28s %5.1f s: %s' % (case, time.monotonic() - started, e), flush=True)
            if not isinstance(e, WalkFailure):
                traceback.print_exc()
    print('%s: %d of %d cases passed, %d skipped; screenshots in %s' % (
        args.engine, len(cases) - len(failed) - len(skipped), len(cases), len(skipped), args.shots))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
