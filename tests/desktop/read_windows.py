#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives schoolmath through AT-SPI alone, as a screen reader or a switch
user would: no mouse, no keyboard, only what the accessibility tree offers.

Presses Ok on the start prompt, opens the calculator, types 7 and 2, presses
"+" and reads the result, then a letter and "+" again and finds the fault's
notice as a notification; checks the role, name and reading order of every
window it opens on the way. Exits non-zero at the first difference."""

import sys

import pyatspi

from atspi_client import (add_seven_and_two, application, child, children, fail, press, shown_notification,
                          shown_window, showing, text_of, type_into, verdict, wait_for)

FRAME, DIALOG = "frame", "dialog"
BUTTON, LABEL, BOX = "push button", "label", "text"
INERT = "Кнопка ничего не делает"

# Each window as a screen reader should find it: role, name (its caption),
# and its children in reading order (top to bottom, left to right).
PROMPT = (DIALOG, "Form5", [
    (LABEL, "Продолжить работу программы?"),
    (BUTTON, "Ok: продолжить работу"),
    (BUTTON, "Cancel: не продолжать"),
    (LABEL, "Всем заранее огромное спасибо."),
])
MAIN_PAGE = (FRAME, "(=Главная страничка =)", [
    (BUTTON, "Теорема Пифагора"),
    (BUTTON, "Решение квадратных уравнений"),
    (BUTTON, "Калькулятор"),
    (BUTTON, "Рассчёт площади фигур"),
    (BUTTON, "Помощь по работе с программой"),
    (BUTTON, "Отдохни!!!"),
    (BUTTON, "Exit"),
])
# The clock names itself when it loads.
CLOCK = (FRAME, "Часики", [(LABEL, "Часы: "), (LABEL, "Минуты: "), (LABEL, "Секунды: ")])
CALCULATOR = (FRAME, "Form1", [
    (BOX, "Первое число"),
    (BOX, "Второе число"),
    (BUTTON, "+: сложить"),
    (BUTTON, "*: умножить"),
    (BUTTON, "Sin: синус"),
    (BUTTON, "Cos: косинус"),
    # The result box stands between the two rows of signs, level with the
    # lower one.
    (BUTTON, "-: вычесть"),
    (BUTTON, "\\: разделить"),
    (BOX, "Результат"),
    (BUTTON, "Tg: тангенс"),
    (BUTTON, "Sqr: квадратный корень из первого числа"),
    (BUTTON, "Очистить"),
    (BUTTON, "На главную"),
])
INERT_BUTTONS = {"Sin: синус", "Cos: косинус", "Tg: тангенс"}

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
    press(child(prompt, "Ok: продолжить работу"))
    main_page = check_window(app, MAIN_PAGE)
    check_window(app, CLOCK)
    wait_for("the prompt to be hidden", lambda: not showing(prompt))

    press(child(main_page, "Калькулятор"))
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
    type_into(child(calculator, "Первое число"), "x")
    press(child(calculator, "+: сложить"))
    notice = shown_notification(app, "Здесь нужно число, например 2")
    print("notification reads", repr(notice.name))
    if text_of(result) != "9":
        fail(f"the result box shows {text_of(result)!r} after the fault")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
