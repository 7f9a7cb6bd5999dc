#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The clock against the time of day when the program was stopped for a
while (as by a suspend, or a busy machine): read through AT-SPI, stopped
with SIGSTOP for some seconds, let go with SIGCONT; within a few of its
ticks the clock shows the time of day again.
   clock_after_stop.py PID"""

import os
import signal
import sys
import time

from atspi_client import application, children, fail, shown_window, verdict, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from descriptions import names, title  # noqa: E402

STOPPED_FOR = 6  # seconds: far beyond the second of jitter the clock allows


def shown_seconds(clock):
    """The clock's display as seconds of the day, from "Часы: 09" and the like."""
    values = [int(c.name.rsplit(": ", 1)[1]) for c in children(clock)]
    hours, minutes, seconds = values
    return hours * 3600 + minutes * 60 + seconds


def behind(clock):
    """How many seconds the clock shows behind the time of day, the shorter
    way round midnight."""
    now = time.localtime()
    apart = (now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec - shown_seconds(clock)) % 86400
    return apart if apart <= 43200 else apart - 86400


def main():
    pid = int(sys.argv[1])
    clock = shown_window(application(), "frame", title(names.clock))
    wait_for("the clock to show the time of day", lambda: abs(behind(clock)) <= 1, 5)
    os.kill(pid, signal.SIGSTOP)
    try:
        time.sleep(STOPPED_FOR)
    finally:
        os.kill(pid, signal.SIGCONT)
    # The tick that falls due at once, and the one after it, to be sure.
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline and abs(behind(clock)) > 1:
        time.sleep(0.1)
    late = behind(clock)
    print(f"after {STOPPED_FOR} s stopped the clock is {late} s behind the time of day")
    if abs(late) > 1:
        fail(f"the clock stays {late} s behind the time of day after the program was stopped")
    return verdict()


if __name__ == "__main__":
    sys.exit(main())
