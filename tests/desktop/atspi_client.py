# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop tests share to reach the program through AT-SPI alone:
waiting for it on the bus, finding its shown windows and their controls,
pressing, typing and reading as an assistive client does."""

import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from descriptions import names, spoken  # noqa: E402

failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def wait_for(what, probe, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    print("FAIL: gave up waiting for", what)
    sys.exit(1)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def application():
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        return next((app for app in children(desktop) if app and app.name == "schoolmath"), None)
    return wait_for("the program on the accessibility bus", probe, 20)


def shown_window(app, role, name):
    def probe():
        return next((w for w in children(app) if w.getRoleName() == role and w.name == name and showing(w)), None)
    return wait_for(f'{role} "{name}" to be shown', probe)


def child(window, name):
    found = next((c for c in children(window) if c.name == name), None)
    if found is None:
        print(f'FAIL: no "{name}" in "{window.name}"')
        sys.exit(1)
    return found


def press(control):
    actions = control.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if "Press" not in names:
        fail(f'"{control.name}" offers no Press action ({names})')
        return
    actions.doAction(names.index("Press"))


def text_of(box):
    text = box.queryText()
    return text.getText(0, text.characterCount)


def type_into(box, text):
    if not box.queryEditableText().setTextContents(text):
        fail(f'"{box.name}" took no text')


def add_seven_and_two(calculator):
    """Types 7 and 2 into the calculator's boxes, presses "+" and waits for
    the sum; gives the result box."""
    type_into(child(calculator, spoken(names.calculator, "A")), "7")
    type_into(child(calculator, spoken(names.calculator, "B")), "2")
    press(child(calculator, spoken(names.calculator, "cmdP")))
    result = child(calculator, spoken(names.calculator, "C"))
    wait_for("the sum in the result box", lambda: text_of(result) == "9", 5)
    return result


def shown_notification(app, opening):
    """The program's notification whose text begins so, once it is shown: a
    fault's notice, a window of its own that a screen reader speaks as it
    appears."""
    def probe():
        return next((n for n in children(app) if n.getRoleName() == "notification"
                     and n.name.startswith(opening) and showing(n)), None)
    return wait_for(f'the notification «{opening}…»', probe, 5)


def verdict():
    """The exit status: 0 when nothing differed."""
    if failures:
        print(f"{len(failures)} difference(s)")
        return 1
    print("PASS")
    return 0
