#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks the program as a blind pupil does, with the Orca screen reader and
the keyboard alone (xdotool keys into the window manager's session): from
the start prompt through every window to the end of the program. Each step
presses keys and waits for what Orca must say then (its speech log, one
utterance a line), or for what must then stand on the screen.

    orca_walk.py SPEECH_LOG PROGRAM_PID [--listen]

With --listen it only listens: every step's speech is printed, a step whose
words do not come is marked and the walk goes on (the way a pupil could
still go on, Alt+Tab for instance, where there is one); the exit status is
then 0. Otherwise the first step whose words do not come within its time
fails the walk, and what Orca said at every step so far is printed."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import descriptions  # noqa: E402
from descriptions import names, spoken, title  # noqa: E402

STEP_SECONDS = 15      # the longest a step waits for its words
LISTEN_SECONDS = 4     # in --listen, for words that may never come
UTTERANCE = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: \{.*\}| voice=\w+)?$")


class Speech:
    """Orca's speech log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.heard = []   # every utterance so far
        self.partial = ""

    def poll(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            lines = log.read().split("\n")
        self.heard = []
        for line in lines:
            match = UTTERANCE.match(line)
            if match:
                self.heard.append(match.group(1))
            elif line.startswith("SPEECH OUTPUT:"):
                self.heard.append(line[len("SPEECH OUTPUT:"):].strip().strip("'"))
            elif self.heard and line:
                # An utterance that runs over several lines.
                self.heard[-1] += " " + line
        return self.heard


def said(expected, utterance):
    """An expected word is a part of the utterance, or with a leading "=",
    the whole of it."""
    if expected.startswith("="):
        return utterance.strip().rstrip(".") == expected[1:]
    return expected in utterance


class Walk:
    def __init__(self, speech, program_pid, listen):
        self.speech = speech
        self.program_pid = program_pid
        self.listen = listen
        self.failures = []
        self.transcript = []
        self.started = time.monotonic()

    def say(self, line):
        """A line of the transcript: printed at once when listening, else
        kept for a failure."""
        if self.listen:
            print(line)
        else:
            self.transcript.append(line)

    def mark(self):
        return len(self.speech.poll())

    def wait_words(self, since, words, seconds):
        """True once every one of `words` has been said since `since`, in
        that order (one utterance may hold several)."""
        end = time.monotonic() + seconds
        while True:
            heard = self.speech.poll()[since:]
            position, found = 0, 0
            for word in words:
                while position < len(heard) and not said(word, heard[position]):
                    position += 1
                if position == len(heard):
                    break
                found += 1
            if found == len(words):
                return True
            if time.monotonic() > end:
                return False
            time.sleep(0.1)

    def step(self, title, keys=(), text=None, words=(), fallback=(), check=None):
        """Presses `keys` (xdotool names) or types `text`, then waits for
        `words` to be said, or for `check()` to hold."""
        since = self.mark()
        if keys:
            subprocess.run(["xdotool", "key", "--delay", "120", *keys], check=True)
        if text is not None:
            subprocess.run(["xdotool", "type", "--delay", "120", "--", text], check=True)
        seconds = LISTEN_SECONDS if self.listen else STEP_SECONDS
        if check is not None:
            ok = wait_until(check, seconds)
        else:
            ok = self.wait_words(since, words, seconds)
            if not words:
                time.sleep(0.5)
        if not words and check is None and text is not None:
            ok = self.wait_words(since, [echo_of(text[-1])], seconds)
        heard = self.speech.poll()[since:]
        pressed = " ".join(keys) if keys else (f"type {text!r}" if text is not None else "wait")
        self.say(f"-- {title} [{pressed}]")
        for utterance in heard:
            self.say(f"   «{utterance}»")
        shots = os.environ.get("SCHOOLMATH_ORCA_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            number = len(os.listdir(shots))
            name = re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-")
            subprocess.run(["import", "-window", "root", os.path.join(shots, f"{number:03d}-{name}.png")])
        if not ok:
            wanted = "; ".join(words) if words else "the check"
            self.say(f"   NOT HEARD/DONE: {wanted}")
            self.failures.append(title)
            if not self.listen:
                raise SystemExit(self.verdict())
            if fallback:
                self.say(f"   (going on with {' '.join(fallback)})")
                self.step(title + ", the other way", keys=fallback)

    def program_ended(self):
        try:
            with open(f"/proc/{self.program_pid}/stat") as stat:
                return stat.read().split(") ")[1].startswith("Z")
        except FileNotFoundError:
            return True

    def verdict(self):
        took = time.monotonic() - self.started
        if self.failures and not self.listen:
            print("\n".join(self.transcript))
            print(f"FAIL: {self.failures[0]} ({took:.0f} s)")
            return 1
        if self.failures:
            print(f"not heard or not done: {'; '.join(self.failures)} ({took:.0f} s)")
            return 0
        print(f"PASS: the whole walk by keyboard, every point heard ({took:.0f} s)")
        return 0


def echo_of(character):
    names = {"-": "dash", " ": "space", ",": "comma", ".": "dot"}
    return "=" + names.get(character, character)


def wait_until(check, seconds):
    end = time.monotonic() + seconds
    while not check():
        if time.monotonic() > end:
            return False
        time.sleep(0.1)
    return True


def window_shown(caption):
    """Whether a window of that caption is mapped on the screen."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                           capture_output=True, text=True)
    return bool(found.stdout.strip())


# What Orca says of a window or a control: the program's texts as the
# descriptions hold them, and the role Orca adds.
def frame(name):
    return f"{title(name)} frame"


def dialog(name):
    return f"{title(name)} dialog"


def box(name, control):
    return f"{spoken(name, control)} text"


def button(name, control):
    return f"{spoken(name, control)} push button"


def described(name, control):
    return descriptions.control(name, control)["accessibleDescription"]


# The keys from one control of a window to another, as its tab order gives
# them (tests/support/descriptions.py): a control added to a window shifts
# the walk by itself.
def tab(name, from_control, to_control):
    return ["Tab"] * descriptions.tab_steps(name, from_control, to_control)


def back(name, from_control, to_control):
    return ["shift+Tab"] * descriptions.tab_steps(name, from_control, to_control, back=True)


def told(name, control, value):
    """A result as the program announces it: the box's name and its text."""
    return f"notification {spoken(name, control)}: {value}"


def main():
    log, pid = sys.argv[1], int(sys.argv[2])
    walk = Walk(Speech(log), pid, "--listen" in sys.argv[3:])
    step = walk.step
    n = names
    main_page = frame(n.mainPage)

    # The start prompt reads its question and thanks as it opens.
    step("start prompt", words=[f"{dialog(n.startPrompt)} {spoken(n.startPrompt, 'Label1')} "
                                f"{spoken(n.startPrompt, 'Label2')}",
                                button(n.startPrompt, "Command1")])
    step("Ok: the clock, shown last, is active", keys=["Return"], words=[frame(n.clock)])
    step("Tab in the clock passes to the main page", keys=["Tab"],
         words=[main_page, button(n.mainPage, "Command1")], fallback=["alt+Tab"])

    # Pythagoras: the results stand in disabled boxes, which Tab skips.
    step("Pythagorean window", keys=["Return"], words=[frame(n.pythagoras), box(n.pythagoras, "A")])
    step("leg A", text="3")
    step("to leg B", keys=tab(n.pythagoras, "A", "B"), words=[box(n.pythagoras, "B")])
    step("leg B", text="4")
    step("to Считать.", keys=tab(n.pythagoras, "B", "Go"), words=[button(n.pythagoras, "Go")])
    step("Считать.: the square of the hypotenuse heard", keys=["Return"],
         words=[told(n.pythagoras, "C", 25)])
    step("to the hypotenuse", keys=tab(n.pythagoras, "Go", "C1"), words=[box(n.pythagoras, "C1")])
    step("hypotenuse", text="5")
    step("to the known leg", keys=tab(n.pythagoras, "C1", "B1"), words=[box(n.pythagoras, "B1")])
    step("known leg", text="4")
    step("to the second Считать.", keys=tab(n.pythagoras, "B1", "Go1"), words=[button(n.pythagoras, "Go1")])
    step("Считать.: the square of leg A heard", keys=["Return"], words=[told(n.pythagoras, "A1", 9)])
    step("to На главную", keys=tab(n.pythagoras, "Go1", "Command1"), words=[button(n.pythagoras, "Command1")])
    step("back to the main page", keys=["Return"], words=[main_page])

    # The quadratic equation: Return does what the clicks do.
    step("to the quadratic equation", keys=tab(n.mainPage, "Command1", "Command2"), words=[button(n.mainPage, "Command2")])
    step("quadratic window", keys=["Return"], words=[frame(n.quadratic), box(n.quadratic, "A")])
    step("A", text="1")
    step("to B", keys=tab(n.quadratic, "A", "B"), words=[box(n.quadratic, "B")])
    step("B", text="-3")
    step("to C", keys=tab(n.quadratic, "B", "C"), words=[box(n.quadratic, "C")])
    step("C", text="2")
    step("to the discriminant, which says what Enter does", keys=tab(n.quadratic, "C", "D"),
         words=[box(n.quadratic, "D"), described(n.quadratic, "D")])
    step("Enter: the discriminant", keys=["Return"], words=[told(n.quadratic, "D", 1)])
    step("to the first root", keys=tab(n.quadratic, "D", "Resh"), words=[box(n.quadratic, "Resh"), described(n.quadratic, "Resh")])
    step("Enter: the first root", keys=["Return"], words=[told(n.quadratic, "Resh", 1)])
    step("to the second root", keys=tab(n.quadratic, "Resh", "Reshh"), words=[box(n.quadratic, "Reshh")])
    step("Enter: the second root", keys=["Return"], words=[told(n.quadratic, "Reshh", 2)])
    step("to На главную", keys=tab(n.quadratic, "Reshh", "Forrm2"), words=[button(n.quadratic, "Forrm2")])
    step("back to the main page", keys=["Return"], words=[main_page])

    # The calculator: its result heard, and a fault's notice.
    step("to the calculator", keys=tab(n.mainPage, "Command2", "Command3"), words=[button(n.mainPage, "Command3")])
    step("calculator", keys=["Return"], words=[frame(n.calculator), box(n.calculator, "A")])
    step("first number", text="7")
    step("to the second number", keys=tab(n.calculator, "A", "B"), words=[box(n.calculator, "B")])
    step("second number", text="0")
    step("past the result to +", keys=tab(n.calculator, "B", "cmdP"), words=[button(n.calculator, "cmdP")])
    step("+: the sum heard", keys=["Return"], words=[told(n.calculator, "C", 7)])
    step("to \\", keys=tab(n.calculator, "cmdP", "cmdD"), words=[button(n.calculator, "cmdD")])
    step("\\: the fault's notice heard", keys=["Return"], words=["notification Деление на ноль"])
    step("to На главную", keys=tab(n.calculator, "cmdD", "Forrm2"), words=[button(n.calculator, "Forrm2")])
    step("На главную minimises the calculator", keys=["Return"], words=[main_page])

    # The figures.
    step("to the figures", keys=tab(n.mainPage, "Command3", "Command4"), words=[button(n.mainPage, "Command4")])
    step("figure chooser", keys=["Return"], words=[frame(n.figureChooser), button(n.figureChooser, "Command1")])
    step("triangle", keys=["Return"], words=[frame(n.triangle), box(n.triangle, "C"),
                                             described(n.triangle, "C")])
    step("to the height", keys=tab(n.triangle, "C", "B"), words=[box(n.triangle, "B")])
    step("height", text="4")
    step("to the base", keys=tab(n.triangle, "B", "A"), words=[box(n.triangle, "A")])
    step("base", text="6")
    step("back to the area", keys=back(n.triangle, "A", "C"), words=[box(n.triangle, "C")])
    step("Enter: the triangle's area", keys=["Return"], words=[told(n.triangle, "C", 12)])
    step("to К выбору", keys=back(n.triangle, "C", "Command2"), words=[button(n.triangle, "Command2")])
    step("back to the chooser", keys=["Return"], words=[frame(n.figureChooser), button(n.figureChooser, "Command1")])
    step("to the trapezoid", keys=tab(n.figureChooser, "Command1", "Command3"), words=[button(n.figureChooser, "Command3")])
    step("trapezoid", keys=["Return"], words=[frame(n.trapezoid), box(n.trapezoid, "CC")])
    step("to the height", keys=tab(n.trapezoid, "CC", "C"), words=[box(n.trapezoid, "C")])
    step("height", text="4")
    step("to the second base", keys=tab(n.trapezoid, "C", "B"), words=[box(n.trapezoid, "B")])
    step("second base", text="5")
    step("to the first base", keys=tab(n.trapezoid, "B", "A"), words=[box(n.trapezoid, "A")])
    step("first base", text="3")
    step("to К выбору", keys=tab(n.trapezoid, "A", "Command2"), words=[button(n.trapezoid, "Command2")])
    step("back to the area", keys=tab(n.trapezoid, "Command2", "CC"), words=[box(n.trapezoid, "CC")])
    step("Enter: the trapezoid's area", keys=["Return"], words=[told(n.trapezoid, "CC", 16)])
    step("to К выбору", keys=back(n.trapezoid, "CC", "Command2"), words=[button(n.trapezoid, "Command2")])
    step("back to the chooser", keys=["Return"], words=[frame(n.figureChooser), button(n.figureChooser, "Command3")])
    step("to the rectangle", keys=back(n.figureChooser, "Command3", "Command2"), words=[button(n.figureChooser, "Command2")])
    step("rectangle", keys=["Return"], words=[frame(n.rectangle), box(n.rectangle, "C")])
    step("to the width", keys=tab(n.rectangle, "C", "B"), words=[box(n.rectangle, "B")])
    step("width", text="5")
    step("to the length", keys=tab(n.rectangle, "B", "A"), words=[box(n.rectangle, "A")])
    step("length", text="3")
    step("back to the area", keys=back(n.rectangle, "A", "C"), words=[box(n.rectangle, "C")])
    step("typing in the area computes it", text="1", words=[told(n.rectangle, "C", 15)])
    step("to На главную", keys=back(n.rectangle, "C", "Command1"), words=[button(n.rectangle, "Command1")])
    step("back to the main page", keys=["Return"], words=[main_page])

    # Help: its text read as it opens; Tab there passes to the hub. Of the
    # hub's button the section it names in quotes, of the help its first
    # words: what Orca is sure to say whatever it does with the rest.
    section = spoken(n.helpHub, "Help1").split('"')[1]
    help_text = " ".join(spoken(n.quadraticHelp, "Label2").split()[:2])
    step("to help", keys=tab(n.mainPage, "Command4", "Help"), words=[button(n.mainPage, "Help")])
    step("help hub", keys=["Return"], words=[frame(n.helpHub), section])
    step("the quadratic equation's help reads its text", keys=["Return"],
         words=[dialog(n.quadraticHelp), help_text])
    step("Tab in the help window passes to the hub", keys=["Tab"],
         words=[frame(n.helpHub), section], fallback=["alt+Tab"])
    step("back to the help window", keys=["alt+Tab"], words=[title(n.quadraticHelp)])
    step("Alt+F4 closes it: the hub active again", keys=["alt+F4"], words=[frame(n.helpHub)])
    step("the help window gone", check=lambda: not window_shown(title(n.quadraticHelp)))
    step("to На главную", keys=back(n.helpHub, "Help1", "Command1"), words=[button(n.helpHub, "Command1")])
    step("back to the main page", keys=["Return"], words=[main_page])

    # Exit: the farewell reads its texts; Escape hides it.
    step("to Exit", keys=tab(n.mainPage, "Help", "Command6"), words=[button(n.mainPage, "Command6")])
    step("Exit: the farewell reads its texts", keys=["Return"],
         words=[dialog(n.farewell), spoken(n.farewell, "Label1"), box(n.farewell, "Text1")])
    step("Escape hides the farewell window", keys=["Escape"], check=lambda: not window_shown(title(n.farewell)),
         fallback=["alt+F4"])

    # What is left: the calculator, minimised. Alt+Tab brings it back, and
    # closing it ends the program.
    step("Alt+Tab to the minimised calculator", keys=["alt+Tab"], words=[frame(n.calculator)])
    step("Alt+F4: nothing is left, the program ends", keys=["alt+F4"], check=walk.program_ended)

    # The rectangle's write raised its handler once more inside itself; its
    # result was told once all the same.
    told_once = told(n.rectangle, "C", 15)
    told_times = sum(1 for utterance in walk.speech.poll() if told_once in utterance)
    if told_times != 1 and not walk.listen:
        print("\n".join(walk.transcript))
        print(f"FAIL: the rectangle's area was told {told_times} times")
        return 1
    return walk.verdict()

if __name__ == "__main__":
    sys.exit(main())
