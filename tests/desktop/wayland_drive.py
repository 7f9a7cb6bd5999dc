#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program on native Wayland, driven through AT-SPI alone and seen
through the compositor's screenshots: the windows come and go as the
navigation says, the calculator's "На главную" minimises it and
"Калькулятор" leaves it minimised, and its texts are kept.
With the argument "cancel": Cancel on the start prompt, after which nothing
is visible (the caller checks that the program ends)."""

import os
import sys
import time

from atspi_client import (add_seven_and_two, application, child, fail, press, shown_window, showing, text_of,
                          verdict, wait_for)
from screen import shoot

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from descriptions import names, spoken, title  # noqa: E402

MAIN_PAGE_GREEN = (128, 255, 128)  # the main page's own colour, and the clock's
# The main page shows about 33 000 pixels of its green, the clock under 2 000.
MAIN_PAGE_SHOWN = 20000


def settled_shot():
    time.sleep(0.7)  # the compositor draws the next frame
    return shoot()


def main():
    app = application()
    prompt = shown_window(app, "dialog", title(names.startPrompt))
    if sys.argv[1:] == ["cancel"]:
        press(child(prompt, spoken(names.startPrompt, "Command2")))
        return 0

    press(child(prompt, spoken(names.startPrompt, "Command1")))
    main_page = shown_window(app, "frame", title(names.mainPage))
    with_main_page = settled_shot()
    print("main page green after Ok:", with_main_page[MAIN_PAGE_GREEN])
    if with_main_page[MAIN_PAGE_GREEN] < MAIN_PAGE_SHOWN:
        fail("the main page is not on the screen after Ok")

    press(child(main_page, spoken(names.mainPage, "Command3")))
    calculator = shown_window(app, "frame", title(names.calculator))
    result = add_seven_and_two(calculator)
    with_calculator = settled_shot()
    # The calculator's face: the commonest colour that was not on the screen before.
    face, area = next(((colour, count) for colour, count in with_calculator.most_common()
                       if with_main_page[colour] < 100), (None, 0))
    print("main page green with the calculator:", with_calculator[MAIN_PAGE_GREEN],
          "; calculator face", face, "on", area, "pixels")
    if with_calculator[MAIN_PAGE_GREEN] >= MAIN_PAGE_SHOWN:
        fail("the main page stays on the screen beside the calculator")
    if area < 20000:
        fail("the calculator is not on the screen")

    press(child(calculator, spoken(names.calculator, "Forrm2")))
    wait_for("the main page again", lambda: showing(main_page))
    back_home = settled_shot()
    print("after На главную: main page green", back_home[MAIN_PAGE_GREEN], "; calculator face", back_home[face])
    if back_home[MAIN_PAGE_GREEN] < MAIN_PAGE_SHOWN:
        fail("На главную did not bring the main page")
    if back_home[face] > 500:
        fail("На главную left the calculator on the screen: it is not minimised")

    press(child(main_page, spoken(names.mainPage, "Command3")))
    wait_for("the main page to be hidden", lambda: not showing(main_page))
    again = settled_shot()
    print("after Калькулятор again: main page green", again[MAIN_PAGE_GREEN], "; calculator face", again[face])
    if again[MAIN_PAGE_GREEN] >= MAIN_PAGE_SHOWN:
        fail("Калькулятор did not hide the main page")
    if again[face] > 500:
        fail("Калькулятор brought the minimised calculator back itself")
    if text_of(result) != "9":
        fail(f"the calculator lost its result: «{text_of(result)}»")

    return verdict()


if __name__ == "__main__":
    sys.exit(main())
