# SPDX-License-Identifier: GPL-3.0-or-later
"""The stored window descriptions (resources/windows/*.json) as the checks
need them, in pixels: the one reader of them for every script.

As a module (sys.path holding tests/desktop):
    import window_places
    window_places.description("Calc")   the description as stored
    window_places.pixels(twips)         a length or place in pixels
    window_places.boxes("Calc")         {control: (left, top, width, height)}
                                        in the client area's pixels

Run, from anywhere, it prints for the shell scripts one line each:
    window|NAME|TITLE_PATTERN|X Y       (the stored client place in pixels, "-"
                                         where the window manager places it)
    control|NAME/CONTROL|X|Y            (the control's centre in its window's pixels)
"""
import glob
import json
import os
import re

WINDOWS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "windows")
TWIPS_PER_PIXEL = 15


def pixels(twips):
    return twips // TWIPS_PER_PIXEL


def description(name):
    with open(os.path.join(WINDOWS, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


def descriptions():
    for path in sorted(glob.glob(os.path.join(WINDOWS, "*.json"))):
        with open(path, encoding="utf-8") as f:
            yield json.load(f)


def boxes(name, controls=None):
    """Each control's rectangle (timers have none), or those named."""
    return {c["name"]: (pixels(c["left"]), pixels(c["top"]), pixels(c["width"]), pixels(c["height"]))
            for c in description(name)["controls"]
            if c["kind"] != "timer" and (controls is None or c["name"] in controls)}


def lines():
    for d in descriptions():
        caption = "Часики" if d["name"] == "Xfcbrb" else d["caption"]  # the clock names itself
        manual = d.get("startUpPosition", "manual") == "manual"
        stored = f'{pixels(d["left"])} {pixels(d["top"])}' if manual else "-"
        yield f'window|{d["name"]}|^{re.escape(caption)}$|{stored}'
        for c in d["controls"]:
            if c["kind"] != "timer":
                yield (f'control|{d["name"]}/{c["name"]}|{pixels(c["left"] + c["width"] // 2)}'
                       f'|{pixels(c["top"] + c["height"] // 2)}')


if __name__ == "__main__":
    for line in lines():
        print(line)
