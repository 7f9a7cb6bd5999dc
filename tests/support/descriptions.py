# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's windows as the checks need them, from their stored
descriptions (resources/windows/*.json) alone: each one's registry name
("name"), its name in the code ("codeName", as app::names has it;
tst_descriptions holds the two together), its texts and places in pixels.
The one reader of them for every script, so that no check spells a window's
name or copies a stored text.

As a module (sys.path holding tests/support):
    from descriptions import names
    names.calculator                    "Calc", the registry name
    descriptions.description(name)      the description as stored
    descriptions.title(name)            the window's title as it is shown
    descriptions.caption(name, control) a control's stored caption
    descriptions.spoken(name, control)  a control's accessible name
    descriptions.described(name[, control])  the window's or the control's
                                        accessible description ("" if none)
    descriptions.pixels(twips)          a length or place in whole pixels
    descriptions.pixels(twips, exact=True)   the same, its fraction kept
    descriptions.places(name[, control])     (left, top, width, height) in
                                        exact pixels: the window's client area
                                        on the desktop, or the control's in it
    descriptions.boxes(name)            {control: (left, top, width, height)}
                                        in the client area's pixels
    descriptions.tab_order(name)        the controls Tab stops at, in its order
    descriptions.tab_steps(name, a, b[, back=True])  how many presses of Tab
                                        (of Shift+Tab, back) take the focus
                                        from control a to control b

Run, from anywhere, it prints for the shell scripts one line each, every
window by its role in the code (calculator, mainPage, ...):
    name|ROLE|NAME                      (the registry name)
    window|ROLE|TITLE_PATTERN|X Y       (the stored client place in pixels, "-"
                                         where the window manager places it)
    control|ROLE/CONTROL|X|Y            (the control's centre in its window's pixels)
With --name ROLE it prints that window's registry name alone, with
--title ROLE its title as it is shown; --check reads all of it once and
says what it found (ctest runs it as descriptions_reader).
"""
import glob
import json
import os
import re
import sys
import types

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WINDOWS = os.path.join(ROOT, "resources", "windows")
TWIPS_PER_PIXEL = 15


class ShapeChanged(RuntimeError):
    """A description lacks what this module reads of it."""


def _read_names():
    found = {}
    for path in sorted(glob.glob(os.path.join(WINDOWS, "*.json"))):
        with open(path, encoding="utf-8") as f:
            stored = json.load(f)
        file_name = os.path.basename(path)[:-len(".json")]
        if stored.get("name") != file_name or not stored.get("codeName"):
            raise ShapeChanged(f"{path}: wants \"name\": \"{file_name}\" and a \"codeName\"")
        if stored["codeName"] in found:
            raise ShapeChanged(f"{path}: codeName {stored['codeName']} is {found[stored['codeName']]}'s too")
        found[stored["codeName"]] = file_name
    if not found:
        raise ShapeChanged(f"{WINDOWS} holds no description")
    return found


ROLES = _read_names()                    # role -> registry name
names = types.SimpleNamespace(**ROLES)   # names.calculator == "Calc"


def role_of(name):
    return next(role for role, n in ROLES.items() if n == name)


def pixels(twips, exact=False):
    """Whole pixels, as the program lays a window out; exact, the fraction
    too (a stored twip count need not make whole pixels)."""
    return twips / TWIPS_PER_PIXEL if exact else twips // TWIPS_PER_PIXEL


def description(name):
    with open(os.path.join(WINDOWS, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def descriptions():
    for name in ROLES.values():
        yield description(name)


def title(name):
    """The window's title as the user sees it once it is shown: the caption
    its Load handler gives it where it stores one, else its stored one."""
    stored = description(name)
    return stored.get("captionAfterLoad", stored["caption"])


def control(name, control_name):
    for c in description(name)["controls"]:
        if c["name"] == control_name:
            return c
    raise KeyError(f"{name} has no control {control_name}")


def caption(name, control_name):
    """A control's stored caption (a label's, a button's) or text (a box's)."""
    c = control(name, control_name)
    return c["caption"] if "caption" in c else c["text"]


def spoken(name, control_name):
    """The name a screen reader is given for the control: its accessible
    name, else its caption with its runs of blanks made one."""
    c = control(name, control_name)
    return c.get("accessibleName") or " ".join(c["caption"].split())


def described(name, control_name=None):
    """The accessible description of the window, or of one of its controls;
    empty where it has none."""
    found = control(name, control_name) if control_name else description(name)
    return found.get("accessibleDescription", "")


def boxes(name, controls=None):
    """Each control's rectangle (timers have none), or those named."""
    return {c["name"]: (pixels(c["left"]), pixels(c["top"]), pixels(c["width"]), pixels(c["height"]))
            for c in description(name)["controls"]
            if c["kind"] != "timer" and (controls is None or c["name"] in controls)}


def places(name, control_name=None):
    """(left, top, width, height) in exact pixels: the window's client area
    on the desktop, or the control's rectangle in the window's client area
    (a timer's, which has no size, is 0 wide and high)."""
    keys = ("left", "top", "width", "height")
    if control_name is None:
        d = description(name)
        return tuple(pixels(d[k], exact=True) for k in keys)
    c = control(name, control_name)
    return tuple(pixels(c.get(k, 0), exact=True) for k in keys)


def tab_order(name):
    """The controls that Tab stops at, in the order it takes them: the
    buttons and the boxes that are not disabled, by their tab index (Tab
    goes on from the last to the first)."""
    stops = [c for c in description(name)["controls"]
             if c["kind"] == "button" or (c["kind"] == "textbox" and c.get("enabled", True))]
    return [c["name"] for c in sorted(stops, key=lambda c: c["tabIndex"])]


def tab_steps(name, from_control, to_control, back=False):
    """How many presses of Tab (of Shift+Tab, back) take the focus from one
    control of the window to another, round the end where they must: the
    checks that walk a window by keyboard take their paths from here, so
    that a control added to a window shifts them by itself."""
    order = tab_order(name)
    for control_name in (from_control, to_control):
        if control_name not in order:
            raise KeyError(f"Tab does not stop at {name}/{control_name}; it stops at {order}")
    steps = (order.index(to_control) - order.index(from_control)) % len(order)
    return (len(order) - steps) % len(order) if back else steps


def lines():
    for role, name in ROLES.items():
        yield f"name|{role}|{name}"
    for role, name in ROLES.items():
        d = description(name)
        manual = d.get("startUpPosition", "manual") == "manual"
        stored = f'{pixels(d["left"])} {pixels(d["top"])}' if manual else "-"
        yield f'window|{role}|^{re.escape(title(name))}$|{stored}'
        for c in d["controls"]:
            if c["kind"] != "timer":
                yield (f'control|{role}/{c["name"]}|{pixels(c["left"] + c["width"] // 2)}'
                       f'|{pixels(c["top"] + c["height"] // 2)}')


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--name":
        print(ROLES[sys.argv[2]])
    elif len(sys.argv) == 3 and sys.argv[1] == "--title":
        print(title(ROLES[sys.argv[2]]))
    elif sys.argv[1:] == ["--check"]:
        # Everything the scripts ask of it, read once: a description that
        # lacks what the scripts read fails here first.
        shown = [line for line in lines() if line.startswith("window|")]
        print(f"{len(shown)} windows, as {os.path.relpath(WINDOWS, ROOT)} names them:",
              ", ".join(f"{role}={name} «{title(name)}»" for role, name in ROLES.items()))
    elif len(sys.argv) == 1:
        for line in lines():
            print(line)
    else:
        sys.exit("usage: descriptions.py [--name ROLE | --title ROLE | --check]")
