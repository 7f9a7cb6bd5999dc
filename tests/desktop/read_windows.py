#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives schoolmath through AT-SPI alone, as a screen reader or a switch
user would: no mouse, no keyboard, only what the accessibility tree offers.

Presses Ok on the start prompt, opens the calculator, types 7 and 2, presses
"+" and reads the result, then a letter and "+" again and finds the fault's
notice as a notification; checks the role, name and reading order of every
window it opens on the way. Exits non-zero at the first difference."""

import os
import sys

import pyatspi

from atspi_client import (add_seven_and_two, application, child, children, fail, press, shown_notification,
                          shown_window, showing, text_of, type_into, verdict, wait_for)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import descriptions  # noqa: E402
from descriptions import names, spoken, title  # noqa: E402

FRAME, DIALOG = "frame", "dialog"
BUTTON, LABEL, BOX = "push button", "label", "text"


def window(role, name, controls):
    """A window as a screen reader should find it: role, name (its title),
    and its children's names in reading order (top to bottom, left to
    right), each as the description gives it."""
    return role, title(name), [(kind, spoken(name, c)) for kind, c in controls]


PROMPT = window(DIALOG, names.startPrompt, [
    (LABEL, "Label1"),                  # Продолжить работу программы?
    (BUTTON, "Command1"),               # Ok
    (BUTTON, "Command2"),               # Cancel
    (LABEL, "Label2"),
])
MAIN_PAGE = window(FRAME, names.mainPage, [
    (BUTTON, "Command1"),               # Теорема Пифагора
    (BUTTON, "Command2"),               # Решение квадратных уравнений
    (BUTTON, "Command3"),               # Калькулятор
    (BUTTON, "Command4"),               # Рассчёт площади фигур
    (BUTTON, "Help"),
    (BUTTON, "Command5"),               # Отдохни!!!
    (BUTTON, "Command6"),               # Exit
])
# A named label is read by its name and then its caption, the time of day.
CLOCK = (FRAME, title(names.clock), [(LABEL, spoken(names.clock, label) + ": ")
                                     for label in ("Label3", "Label2", "Label1")])   # hours, minutes, seconds
CALCULATOR = window(FRAME, names.calculator, [
    (BOX, "A"),
    (BOX, "B"),
    (BUTTON, "cmdP"),                   # +
    (BUTTON, "cmdU"),                   # *
    (BUTTON, "cby"),                    # Sin
    (BUTTON, "rjc"),                    # Cos
    # The result box stands between the two rows of signs, level with the
    # lower one.
    (BUTTON, "cmdM"),                   # -
    (BUTTON, "cmdD"),                   # \
    (BOX, "C"),
    (BUTTON, "nu"),                     # Tg
    (BUTTON, "crh"),                    # Sqr
    (BUTTON, "Clear"),
    (BUTTON, "Forrm2"),                 # На главную
])
# The buttons that do nothing say so in their description.
INERT = descriptions.control(names.calculator, "nu")["accessibleDescription"]      # Кнопка ничего не делает
INERT_BUTTONS = {spoken(names.calculator, c) for c in ("cby", "rjc", "nu")}

def check_window(app, expected):
    role, name, controls = expected
    window = shown_window(app, role, name)
    found = [(c.getRoleName(), c.name) for c in children(window)]
    print(f'{role} "{name}":', "; ".join(f"{r} «{n}»" for r, n in found))
    if len(found) != len(controls):
        fail(f'"{name}" has {len(found)} children, expected {len(controls)}')
    for index, ((got_role, got_name), (want_role, want_name)) in enumerate(zip(found, controls)):
        # The clock's labels go on with the present time.
        name_ok = got_name.startswith(want_name) if want_name.endswith(": ") else got_name == want_name
        if got_role != want_role or not name_ok:
            fail(f'"{name}" child {index}: {got_role} «{got_name}», expected {want_role} «{want_name}»')
    check_reading_order(window)
    if window.getIndexInParent() < 0:
        fail(f'"{name}" does not know its place in the program')
    for index, control in enumerate(children(window)):
        if control.getIndexInParent() != index:
            fail(f'"{control.name}" does not know its own place in "{name}"')
    return window


def check_reading_order(window):
    """Each child lies below the one before it, or beside it to its right."""
    boxes = [c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for c in children(window)]
    for before, after, control in zip(boxes, boxes[1:], children(window)[1:]):
        lower = after.y + after.height / 2 > before.y + before.height
        middles_apart = abs((after.y + after.height / 2) - (before.y + before.height / 2))
        same_row = middles_apart < max(after.height, before.height) / 2
        beside = same_row and after.x > before.x
        if not (lower or beside):
            fail(f'"{control.name}" is read after a control that lies below or right of it in "{window.name}"')


def main():
    app = application()

    prompt = check_window(app, PROMPT)
    press(child(prompt, spoken(names.startPrompt, "Command1")))
    main_page = check_window(app, MAIN_PAGE)
    check_window(app, CLOCK)
    wait_for("the prompt to be hidden", lambda: not showing(prompt))

    press(child(main_page, spoken(names.mainPage, "Command3")))
    calculator = check_window(app, CALCULATOR)
    wait_for("the main page to be hidden", lambda: not showing(main_page))
    for control in children(calculator):
        inert = control.description == INERT
        if inert != (control.name in INERT_BUTTONS):
            fail(f'"{control.name}" says «{control.description}» of what it does')

    result = add_seven_and_two(calculator)
    print("result box reads", repr(text_of(result)))

    # A fault's notice is a notification, which a reader speaks as it
    # appears; the result box keeps the sum.
    type_into(child(calculator, spoken(names.calculator, "A")), "x")
    press(child(calculator, spoken(names.calculator, "cmdP")))
    notice = shown_notification(app, "Здесь нужно число, например 2")
    print("notification reads", repr(notice.name))
    if text_of(result) != "9":
        fail(f"the result box shows {text_of(result)!r} after the fault")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
