#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The calculator's fault notice on native Wayland, seen through the
compositor's screenshots: three faults one after another at three boxes
(the second number, the first number, the result), and each notice stands
beside its own box, not where the first one stood."""

import collections
import os
import sys
import time

from atspi_client import application, child, fail, press, shown_window, type_into, verdict
from screen import shoot_rows

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import descriptions  # noqa: E402
from descriptions import names, spoken, title  # noqa: E402

# How far the notice's arrow may stand from its box, and how little of it
# may lie over the box.
NEAR = 4


def settled_rows():
    time.sleep(0.7)  # the compositor draws the next frame
    return shoot_rows()


def bounds(rows, colour):
    """(left, top, right, bottom) of the pixels of `colour`, None when none."""
    xs, ys = [], []
    for y, row in enumerate(rows):
        found = [x for x, pixel in enumerate(row) if pixel == colour]
        if found:
            xs += (found[0], found[-1])
            ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if ys else None


def changed_colours(before, after):
    """Counts of the colours in `after` where it differs from `before`."""
    counts = {}
    for old_row, new_row in zip(before, after):
        for old, new in zip(old_row, new_row):
            if old != new:
                counts[new] = counts.get(new, 0) + 1
    return counts


def beside(notice, box):
    """The distance between the notice's rectangle and the box's, and the
    pixels they share."""
    left, top, right, bottom = notice
    bl, bt, br, bb = box
    dx = max(bl - right, left - br, 0)
    dy = max(bt - bottom, top - bb, 0)
    shared = max(0, min(right, br) - max(left, bl) + 1) * max(0, min(bottom, bb) - max(top, bt) + 1)
    return max(dx, dy), shared


def main():
    app = application()
    prompt = shown_window(app, "dialog", title(names.startPrompt))
    press(child(prompt, spoken(names.startPrompt, "Command1")))
    main_page = shown_window(app, "frame", title(names.mainPage))
    with_main_page = settled_rows()
    press(child(main_page, spoken(names.mainPage, "Command3")))
    calculator = shown_window(app, "frame", title(names.calculator))
    first, second = child(calculator, spoken(names.calculator, "A")), child(calculator, spoken(names.calculator, "B"))
    plus, times = child(calculator, spoken(names.calculator, "cmdP")), child(calculator, spoken(names.calculator, "cmdU"))
    with_calculator = settled_rows()

    # The calculator's face: the commonest colour that was not on the
    # screen before it; its client area is where that colour reaches.
    seen = collections.Counter(pixel for row in with_main_page for pixel in row)
    shown = collections.Counter(pixel for row in with_calculator for pixel in row)
    face = next(colour for colour, _ in shown.most_common() if seen[colour] < 100)
    left, top, _, _ = bounds(with_calculator, face)
    boxes = {name: (left + x, top + y, left + x + w - 1, top + y + h - 1) for name, (x, y, w, h) in descriptions.boxes(names.calculator, ("A", "B", "C")).items()}
    print("calculator's client area at", (left, top), "face", face)

    faults = [
        ("the second number", "B", [(second, "abc")], plus),
        ("the first number", "A", [(first, "abc"), (second, "1")], plus),
        ("the result", "C", [(first, "1e300"), (second, "1e300")], times),
    ]
    fill, places = None, []
    for what, box, inputs, sign in faults:
        for target, text in inputs:
            type_into(target, text)
        before = settled_rows()
        press(sign)
        after = settled_rows()
        if fill is None:
            # The notice's fill: the commonest colour where the first one came.
            came = changed_colours(before, after)
            if not came:
                fail(f"no notice came on the screen at {what}")
                return verdict()
            fill = max(came, key=came.get)
        notice = bounds(after, fill)
        if notice is None:
            fail(f"no notice on the screen at {what}")
            continue
        distance, shared = beside(notice, boxes[box])
        print(f"notice at {what}: {notice}, box {boxes[box]}: {distance} px apart, {shared} px over it")
        if distance > NEAR or shared > 0:
            fail(f"the notice at {what} stands at {notice}, not beside its box {boxes[box]}")
        places.append(notice)
    if len(set(places)) != len(places):
        fail(f"two notices stood in one place: {places}")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
