#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Ends the program from wherever read_windows.py left it (the calculator
and the clock shown), as the close boxes of a window manager do: each shown
window is asked to close (WM_DELETE_WINDOW), the calculator, then the
clock; with nothing visible any more the program ends by itself."""

import os
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.protocol import event

from atspi_client import application, fail, shown_window, verdict

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from descriptions import names, title  # noqa: E402


def close(screen, title):
    """Sends WM_DELETE_WINDOW to the viewable X window of that title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                           text=True).stdout.split()
    if not found:
        fail(f'no window "{title}" to close')
        return
    window = screen.create_resource_object("window", int(found[0]))
    protocols = screen.intern_atom("WM_PROTOCOLS")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [screen.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    window.send_event(message)
    screen.flush()


def main():
    app = application()
    shown_window(app, "frame", title(names.calculator))
    shown_window(app, "frame", title(names.clock))
    screen = display.Display()
    close(screen, title(names.calculator))
    time.sleep(0.3)  # one after the other, as a pupil clicks
    close(screen, title(names.clock))
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
