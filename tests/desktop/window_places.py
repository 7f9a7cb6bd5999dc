# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop scripts need of the stored window descriptions, one line each:

    window|NAME|TITLE_PATTERN|X Y       (the stored client place in pixels, "-"
                                         where the window manager places it)
    control|NAME/CONTROL|X|Y            (the control's centre in its window's pixels)

Run from the top of the tree: python3 tests/desktop/window_places.py
"""
import glob
import json
import re

for path in sorted(glob.glob("resources/windows/*.json")):
    d = json.load(open(path, encoding="utf-8"))
    caption = "Часики" if d["name"] == "Xfcbrb" else d["caption"]  # the clock names itself
    stored = f'{d["left"] // 15} {d["top"] // 15}' if d.get("startUpPosition", "manual") == "manual" else "-"
    print(f'window|{d["name"]}|^{re.escape(caption)}$|{stored}')
    for c in d["controls"]:
        if c["kind"] != "timer":
            print(f'control|{d["name"]}/{c["name"]}|{(c["left"] + c["width"] // 2) // 15}|{(c["top"] + c["height"] // 2) // 15}')
