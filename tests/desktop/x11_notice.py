#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The fault notice on a real X server under a window manager with no
compositing manager, driven with real clicks and keys (xdotool) and seen
from the root window: a run of faults that moves the notice from box
to box in the calculator, once more with the calculator at the right edge
of the screen, and one in the rectangle window. After each, the notice as
the server shows it:
  - its balloon's commonest colour is its fill, and every pixel of it is the
    fill, the ink or a blend of the two (anti-aliased text), with no block
    of solid ink beyond a stroke's width;
  - its border is the ink, its text at least 4.5:1 on the fill;
  - beside its arrow, where the balloon's shape leaves the window out, the
    screen shows what was there before the notice came.
   x11_notice.py MANAGER"""

import os
import re
import subprocess
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import descriptions  # noqa: E402
from descriptions import names  # noqa: E402

X_DISPLAY = display.Display()

ARROW = 8  # how far the arrow reaches out of the balloon, in pixels
failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def wait_for(what, probe, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    print("FAIL: gave up waiting for", what)
    sys.exit(1)


def viewable(window_id):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", window_id], capture_output=True, text=True).stdout


def geometry(window_id):
    """(left, top, width, height) of a window's client area on the screen."""
    info = run("xwininfo", "-id", window_id)
    value = {line.split(":")[0].strip(): line.split(":")[1].strip() for line in info.splitlines() if ":" in line}
    return (int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"]),
            int(value["Width"]), int(value["Height"]))


class Window:
    """A shown window of the program, found by its title as it is shown."""

    def __init__(self, name):
        title = descriptions.title(name)

        def probe():
            found = subprocess.run(["xdotool", "search", "--name", f"^{re.escape(title)}$"], capture_output=True,
                                   text=True)
            return next((w for w in found.stdout.split() if viewable(w)), None)
        self.id = wait_for(f'the window "{title}"', probe)
        self.controls = descriptions.boxes(name)
        time.sleep(0.3)  # a window just mapped may not take a click yet

    def centre(self, control):
        x, y, w, h = self.controls[control]
        return x + w // 2, y + h // 2

    def on_screen(self, control):
        left, top, _, _ = geometry(self.id)
        x, y, w, h = self.controls[control]
        return left + x, top + y, left + x + w - 1, top + y + h - 1

    def click(self, control):
        x, y = self.centre(control)
        run("xdotool", "mousemove", "--window", self.id, str(x), str(y), "click", "1")

    def type_into(self, control, text):
        self.click(control)
        run("xdotool", "key", "ctrl+a")
        if text:
            run("xdotool", "type", "--delay", "20", text)
        else:
            run("xdotool", "key", "Delete")


def notice():
    """The id and place (left, top, right, bottom) of the fault notice on
    the screen, None when none is shown: the program's viewable tooltip
    window."""
    for line in run("xwininfo", "-root", "-children").splitlines():
        line = line.strip()
        if not line.startswith("0x"):
            continue
        window_id = line.split()[0]
        kind = subprocess.run(["xprop", "-id", window_id, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True)
        if "TOOLTIP" in kind.stdout and viewable(window_id):
            left, top, width, height = geometry(window_id)
            return window_id, (left, top, left + width - 1, top + height - 1)
    return None


def grab():
    """The root window as the X server shows it (XGetImage on the root; not
    xwd, which puts the screen together window by window on a server of
    several visuals and so ignores their shapes): a function of (x, y) to
    (r, g, b)."""
    screen = X_DISPLAY.screen()
    width, height = screen.width_in_pixels, screen.height_in_pixels
    data = screen.root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
    assert screen.root_depth == 24, f"a {screen.root_depth}-bit screen"
    line = len(data) // height
    size = line // width

    def pixel(x, y):
        at = y * line + size * x
        return data[at + 2], data[at + 1], data[at]  # little-endian 0xRRGGBB
    return pixel


def region(pixel, place):
    left, top, right, bottom = place
    return [[pixel(x, y) for x in range(left, right + 1)] for y in range(top, bottom + 1)]


def luminance(colour):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((luminance(a), luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


def blend_of(colour, fill, ink, slack=40):
    """Whether `colour` lies on the way from `fill` to `ink` (within `slack`
    per channel), as the anti-aliased edge of a stroke does."""
    span = [i - f for f, i in zip(fill, ink)]
    length = sum(s * s for s in span)
    t = sum((c - f) * s for c, f, s in zip(colour, fill, span)) / length if length else 0
    t = min(1.0, max(0.0, t))
    return all(abs(c - (f + t * s)) <= slack for c, f, s in zip(colour, fill, span))


def side_towards(place, box):
    """The side of the notice that faces its box."""
    left, top, right, bottom = place
    bl, bt, br, bb = box
    gaps = {"left": left - br, "top": top - bb, "right": bl - right, "bottom": bt - bottom}
    return max(gaps, key=gaps.get)


def keep(name, pixel, place, margin=30):
    """With SCHOOLMATH_KEEP_SHOTS set, the notice and what stands round it
    as a picture (PPM) in that folder."""
    folder = os.environ.get("SCHOOLMATH_KEEP_SHOTS")
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    left, top, right, bottom = place
    left, top = max(0, left - margin), max(0, top - margin)
    right, bottom = right + margin, bottom + margin
    width, height = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True).stdout.split()
    right, bottom = min(right, int(width) - 1), min(bottom, int(height) - 1)
    rows = region(pixel, (left, top, right, bottom))
    path = os.path.join(folder, re.sub(r"[^a-z0-9]+", "-", name.lower()) + ".ppm")
    with open(path, "wb") as picture:
        picture.write(f"P6 {right - left + 1} {bottom - top + 1} 255\n".encode())
        picture.write(bytes(c for row in rows for p in row for c in p))


def check(what, place, box, before, after):
    """What is wrong with the notice at `place` beside `box`, `before` and
    `after` it came: a list of findings, empty when none."""
    found = []
    left, top, right, bottom = place
    width, height = right - left + 1, bottom - top + 1
    side = side_towards(place, box)
    balloon = {"left": (ARROW, 0, width, height), "right": (0, 0, width - ARROW, height),
               "top": (0, ARROW, width, height), "bottom": (0, 0, width, height - ARROW)}[side]
    x0, y0, x1, y1 = balloon
    inside = [after[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    counts = {}
    for colour in inside:
        counts[colour] = counts.get(colour, 0) + 1
    fill = max(counts, key=counts.get)
    ink = max(counts, key=lambda colour: contrast(colour, fill))
    print(f"  {what}: notice at {place}, its arrow on the {side}; fill {fill} on "
          f"{100 * counts[fill] // len(inside)} %, ink {ink}, {contrast(fill, ink):.2f}:1")
    if luminance(fill) < 0.2 and luminance(ink) < luminance(fill):
        found.append(f"{what}: the notice is dark: its commonest colour is {fill}")
    if contrast(fill, ink) < 4.5:
        found.append(f"{what}: its text is {contrast(fill, ink):.2f}:1 on its fill")
    strays = [(left + x, top + y, after[y][x]) for y in range(y0, y1) for x in range(x0, x1)
              if not blend_of(after[y][x], fill, ink)]
    if strays:
        found.append(f"{what}: {len(strays)} pixels of the balloon are neither its fill nor its ink: "
             + ", ".join(f"{colour} at {(x, y)}" for x, y, colour in strays[:4]))
    ring = ([after[y0][x] for x in range(x0, x1)] + [after[y1 - 1][x] for x in range(x0, x1)]
            + [after[y][x0] for y in range(y0, y1)] + [after[y][x1 - 1] for y in range(y0, y1)])
    unbordered = sum(1 for c in ring if contrast(c, fill) < 3)
    if unbordered > 2 * ARROW + 2:  # the arrow opens into the balloon
        found.append(f"{what}: {unbordered} pixels of the balloon's edge are not its border")
    # Solid ink wider than any stroke of the text.
    for y in range(y0 + 1, y1 - 4):
        for x in range(x0 + 1, x1 - 4):
            if all(after[y + dy][x + dx] == ink for dy in range(4) for dx in range(4)):
                found.append(f"{what}: a block of solid ink at {(left + x, top + y)}")
                return found
    # Beside the arrow: the window's shape leaves all but the arrow out.
    strip = [(x, y) for y in range(height) for x in range(width) if not (x0 <= x < x1 and y0 <= y < y1)]
    drawn = [(x, y) for x, y in strip if after[y][x] != before[y][x]]
    arrow_area = ARROW * 2 * ARROW // 2 + 4 * ARROW  # the triangle and its edges
    if len(drawn) > arrow_area:
        found.append(f"{what}: {len(drawn)} pixels beside the arrow changed (the arrow has {arrow_area} at most)")
    if any(not blend_of(after[y][x], fill, ink) for x, y in drawn):
        found.append(f"{what}: beside the arrow stand colours of neither the fill nor the ink")
    return found


def fault(what, window, inputs, button, box, key=None):
    """Types `inputs` into `window`, clicks `button` (and types `key` there),
    and checks the notice that comes beside `box`."""
    for control, text in inputs:
        window.type_into(control, text)
    wait_for("the notice to go at the keys", lambda: notice() is None, 5)
    screen_before = grab()
    window.click(button)
    if key:
        run("xdotool", "key", key)
    wait_for(f"a notice at {what}", notice, 5)
    # The notice as it stands once drawn: on a busy machine the program may
    # take a while to paint a window just mapped, which until then shows
    # what was beneath it. What is wrong must still be wrong after the
    # pictures have agreed for half a second and then for three seconds.
    deadline = time.monotonic() + 3
    while True:
        place, picture, screen_after = settled_notice()
        found = check(what, place, window.on_screen(box), region(screen_before, place), picture)
        if not found or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    keep(f"{sys.argv[1]} {what}", screen_after, place)
    for message in found:
        fail(message)


def settled_notice():
    """The notice's place, its picture and the whole screen, once five
    pictures in a row a tenth of a second apart agree."""
    place, last, same = None, None, 0
    for _ in range(100):
        time.sleep(0.1)
        now = notice()
        if now is None:
            continue
        screen = grab()
        picture = region(screen, now[1])
        same = same + 1 if (now[1], picture) == (place, last) else 0
        place, last = now[1], picture
        if same >= 4:
            return place, last, screen
    print("FAIL: gave up waiting for the notice to stand still")
    sys.exit(1)


def main():
    manager = sys.argv[1]
    print(f"== the fault notice under {manager}")
    Window(names.startPrompt).click("Command1")                          # Ok
    main_page = Window(names.mainPage)
    main_page.click("Command3")                                          # Калькулятор
    calc = Window(names.calculator)
    fault("the second number", calc, [("B", "abc")], "cmdP", "B")
    fault("the quotient", calc, [("A", "1"), ("B", "0")], "cmdD", "C")
    fault("the first number", calc, [("A", "abc"), ("B", "1")], "cmdP", "A")
    fault("the product", calc, [("A", "1e300"), ("B", "1e300")], "cmdU", "C")
    fault("the second number again", calc, [("A", "1"), ("B", "x")], "cmdM", "B")

    # The calculator at the right edge of the screen.
    screen_width = int(run("xdotool", "getdisplaygeometry").split()[0])
    _, top, width, _ = geometry(calc.id)
    run("xdotool", "windowmove", calc.id, str(screen_width - width - 2), str(top))
    wait_for("the calculator at the right edge", lambda: geometry(calc.id)[0] + width >= screen_width - 12, 5)
    fault("the second number at the right edge", calc, [("B", "abc")], "cmdP", "B")
    fault("the quotient at the right edge", calc, [("A", "5"), ("B", "0")], "cmdD", "C")

    calc.click("Forrm2")                                                 # На главную
    main_page = Window(names.mainPage)
    main_page.click("Command4")                                          # Рассчёт площади фигур
    Window(names.figureChooser).click("Command2")                        # прямоугольника
    rectangle = Window(names.rectangle)
    fault("the rectangle's first number", rectangle, [("A", "abc"), ("B", "2")], "C", "A", key="5")

    if failures:
        print(f"{len(failures)} difference(s)")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
