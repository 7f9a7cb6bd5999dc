#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader finds in the program's page, read from Chromium's
accessibility tree (Accessibility.getFullAXTree, the tree the browser hands
to every screen reader), in headless Chromium through tests/web/chromium.py.

  walk     a walk by keyboard alone, real key events only, from the start
           prompt through every calculation window (a result and a fault in
           each), the help hub and its help, the farewell window, to the end
           page, with the page's own keys for the next window and for closing
           one. After every step: the active window is a dialog named by its
           caption, the focused element is the control Qt's focus is on, with
           its name (and its text, for a box), hidden and minimised windows
           are not in the tree, and a result or a fault notice stands in its
           live region (status, alert); every window's dialog is described,
           and its controls named and described, as the desktop's screen
           reader finds them (from the windows' stored descriptions, which
           the desktop build reads), in reading order, none twice; the task
           bar tells of the page's keys;
  places   at every page size of the table: each element stands over its
           control on the canvas (a real click at the element's middle goes
           through to the canvas and puts Qt's focus, and so the page's, on
           that very control), and the tree draws nothing (the screen is the
           same with the tree and without it).

    accessibility.py --build BUILD_DIR            (the page laid out from a build)
    accessibility.py --page FOLDER                (a laid-out page folder)
    accessibility.py --build DIR --case walk      (one case; --list for all)
"""

import argparse
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import chromium  # noqa: E402
import descriptions  # noqa: E402
from descriptions import described, names, spoken, title  # noqa: E402
from PIL import Image  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, '..', '..'))
STEP_SECONDS = 10       # the longest a step waits for the tree it expects
# The page's keys for what a window manager gives on a desktop, which the
# task bar tells a screen reader.
PAGE_KEYS = 'Alt+N: следующее окно, Alt+Shift+N: предыдущее окно, Alt+X: закрыть окно'


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ------------------------------------------------------------------ the page

def lay_out_page(build, folder):
    """The program's page from a build tree: its .js and .wasm beside the
    page made from packaging/web/index.html."""
    for name in ('schoolmath.js', 'schoolmath.wasm'):
        shutil.copy(os.path.join(build, name), folder)
    subprocess.run(['/usr/bin/python3', os.path.join(SOURCE, 'packaging', 'web', 'make-pages.py'), 'folder',
                    os.path.join(SOURCE, 'packaging', 'web', 'index.html'), os.path.join(folder, 'index.html'),
                    'test'], check=True)


def open_page(browser, server, width, height, ratio=1):
    page = browser.new_page(width=width, height=height, device_scale_factor=ratio)
    page.set_locale('ru')
    page.send('Emulation.setFocusEmulationEnabled', {'enabled': True})
    page.send('Accessibility.enable')
    page.navigate(server.url('/index.html'))
    page.wait_for('!!document.querySelector("#schoolmath-mirror [role=dialog]")', timeout=90)
    return page


# ------------------------------------------------------------------ the tree

class Node:
    def __init__(self, raw, tree):
        self.raw = raw
        self.tree = tree
        self.role = raw.get('role', {}).get('value', '')
        self.name = raw.get('name', {}).get('value', '') or ''
        self.description = raw.get('description', {}).get('value', '') or ''
        self.value = raw.get('value', {}).get('value', '')
        self.properties = {p['name']: p['value'].get('value') for p in raw.get('properties', ())}
        self.ignored = raw.get('ignored', False)

    @property
    def children(self):
        return [self.tree.nodes[c] for c in self.raw.get('childIds', ()) if c in self.tree.nodes]

    @property
    def parent(self):
        return self.tree.nodes.get(self.raw.get('parentId'))

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def text(self):
        """The words of the node's text below it, as a reader reads them."""
        return ' '.join(n.name for n in self.walk() if n.role == 'StaticText' and not n.ignored).strip()

    def ancestor(self, role):
        node = self
        while node is not None and node.role != role:
            node = node.parent
        return node

    def __repr__(self):
        return '%s %r' % (self.role, self.name)


class Tree:
    """Chromium's accessibility tree of the page, as it stands."""

    def __init__(self, page):
        raw = page.send('Accessibility.getFullAXTree')['nodes']
        self.nodes = {n['nodeId']: Node(n, self) for n in raw}
        self.root = Node(raw[0], self) if raw else None
        self.root = self.nodes[raw[0]['nodeId']]

    def all(self, role=None):
        return [n for n in self.root.walk() if not n.ignored and (role is None or n.role == role)]

    @property
    def focused(self):
        found = [n for n in self.all() if n.properties.get('focused') and n.role != 'RootWebArea']
        return found[-1] if found else None

    def dialogs(self):
        return [n.name for n in self.all('dialog')]

    def active_window(self):
        focused = self.focused
        return focused.ancestor('dialog') if focused else None

    def live(self, role):
        regions = self.all(role)
        return ' '.join(region.text() for region in regions).strip() if regions else None

    def task_bar(self):
        bars = self.all('toolbar')
        if not bars:
            return None
        return [(b.name, b.properties.get('pressed') in (True, 'true')) for b in bars[0].walk() if b.role == 'button']

    def dump(self):
        lines = []

        def show(node, depth):
            if not node.ignored and node.role not in ('InlineTextBox',):
                flags = [k for k in ('focused', 'disabled', 'pressed') if node.properties.get(k) not in (None, False, 'false')]
                lines.append('  ' * depth + repr(node) + (' value=%r' % node.value if node.value else '')
                             + (' description=%r' % node.description if node.description else '')
                             + (' [%s]' % ','.join(flags) if flags else ''))
                depth += 1
            for child in node.children:
                show(child, depth)
        show(self.root, 0)
        return '\n'.join(lines)


# ------------------------------------------------------------ the desktop's words

def items(dialog):
    """What a reader meets inside a window's dialog, in the page's order:
    (role, name, description) of each control, a text as ('text', words, '')."""
    found = []
    for child in dialog.children:
        if child.ignored:
            continue
        if child.role in ('button', 'textbox', 'image'):
            found.append((child.role, child.name, child.description))
        elif child.role == 'StaticText':
            found.append(('text', child.name, child.description))
        elif child.text():
            found.append(('text', child.text(), child.description))
    return found


def desktop_items(window):
    """Each control of the window as the desktop's screen reader finds it
    (tests/tst_accessibility.cpp, tests/desktop/read_windows.py): a button
    by its name, else its caption; a box by its name; a label by its
    caption without the blanks that place it, a named one as "name: caption"
    (the clock's, whose caption changes: by the name alone); a picture only
    by its name. Described as stored."""
    expected = []
    for control in descriptions.description(window)['controls']:
        kind = control['kind']
        name = control.get('accessibleName', '')
        description = control.get('accessibleDescription', '')
        caption = ' '.join(control.get('caption', '').split())
        if kind == 'button':
            expected.append(('button', name or caption.replace('&', ''), description))
        elif kind == 'textbox':
            expected.append(('textbox', name, description))
        elif kind == 'label' and (name or caption):
            expected.append(('text', name + ': ' if name and caption else name or caption, description))
        elif kind == 'image' and name:
            expected.append(('image', name, description))
    return expected


def differs_from_desktop(tree, page):
    """What of the tree's windows a screen reader would hear otherwise than
    on the desktop, or None: each dialog described as its window is stored
    (a dialog that reads its texts as it opens, by those texts and then its
    description, as Orca reads such a window on the desktop, where a control
    of it takes the focus); its controls
    the desktop's, named and described as there, none twice, in reading
    order (each below the one before or beside it to the right)."""
    dialogs = tree.all('dialog')
    laid = page.evaluate("""[...document.querySelectorAll('#schoolmath-mirror [role=dialog]')].map(d => [
        d.dataset.id, d.getAttribute('aria-label'),
        [...d.children].filter(c => !c.hidden).map(c => {
            const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })])""")
    if [name for _, name, _ in laid] != [d.name for d in dialogs]:
        return 'the page\'s dialogs %s are not the tree\'s %s' % ([n for _, n, _ in laid], [d.name for d in dialogs])
    for dialog, (window, _, places) in zip(dialogs, laid):
        found = items(dialog)
        description = described(window)
        # (The help has no control to take the focus: the focus is on its
        # dialog, whose texts a reader reads as its content.)
        if descriptions.description(window).get('accessibleRole') == 'dialog' \
                and any(r in ('button', 'textbox') for r, _, _ in found):
            texts = ' '.join(words for role, words, _ in found if role == 'text')
            description = (texts + ' ' + description).strip()
        if dialog.description != description:
            return 'the dialog %r is described as %r, on the desktop %r' % (dialog.name, dialog.description,
                                                                           description)
        expected = desktop_items(window)
        # A named label is read by its name and its caption, which goes on
        # with the time: the desktop's is the name alone.
        prefixes = [name for role, name, _ in expected if role == 'text' and name.endswith(': ')]
        heard = [(role, next((p for p in prefixes if role == 'text' and name.startswith(p)), name), said)
                 for role, name, said in found]
        if sorted(heard) != sorted(expected):
            return 'the dialog %r holds %s, on the desktop %s' % (dialog.name, found, expected)
        for before, after in zip(places, places[1:]):
            lower = after[1] + after[3] / 2 > before[1] + before[3]
            beside = abs((after[1] + after[3] / 2) - (before[1] + before[3] / 2)) < max(after[3], before[3]) / 2 \
                and after[0] > before[0]
            if not (lower or beside):
                return 'the dialog %r reads a control at %s after one at %s' % (dialog.name, fmt(after), fmt(before))
    return None


# ------------------------------------------------------------------ the walk

def expect(page, title, active=None, focus=None, value=None, description=None, windows=None,
           status=None, alert=None, no_alert=False, taskbar=None, text=None, ended=False):
    """Waits until the tree holds all that is given, else fails with the tree."""
    deadline = time.monotonic() + STEP_SECONDS
    while True:
        tree = Tree(page)
        wrong = wrong_in(tree, active, focus, value, description, windows, status, alert, no_alert, taskbar,
                         text, ended, page)
        if not wrong:
            return tree
        if time.monotonic() > deadline:
            raise Failure('%s: %s\n--- the tree:\n%s' % (title, wrong, tree.dump()))
        time.sleep(0.1)


def wrong_in(tree, active, focus, value, description, windows, status, alert, no_alert, taskbar, text, ended, page):
    focused = tree.focused
    if ended:
        if tree.dialogs() or tree.task_bar():
            return 'the program ended, but its windows are in the tree: %s' % tree.dialogs()
        if not focused or (focused.role, focused.name) != ('button', 'Запустить снова'):
            return 'the focus is on %r, not on the end page\'s «Запустить снова»' % focused
        return None
    if active is not None:
        window = tree.active_window()
        if window is None or window.name != active:
            return 'the active window is %r, not the dialog %r' % (window, active)
        if window.properties.get('modal') in (True, 'true'):
            return 'the dialog %r is modal' % active
    if focus is not None:
        role, name = focus
        if focused is None or (focused.role, focused.name) != (role, name):
            return 'the focus is on %r, not on %s %r' % (focused, role, name)
    if value is not None and (focused is None or not (focused.value or '').startswith(value)):
        return 'the focused box holds %r, not %r' % (focused.value if focused else None, value)
    if description is not None and (focused is None or focused.description != description):
        return 'the focused element is described as %r, not %r' % (focused.description if focused else None,
                                                                      description)
    if windows is not None and sorted(tree.dialogs()) != sorted(windows):
        return 'the windows in the tree are %s, not %s' % (tree.dialogs(), windows)
    if status is not None and tree.live('status') != status:
        return 'the status region says %r, not %r' % (tree.live('status'), status)
    if alert is not None and not (tree.live('alert') or '').startswith(alert):
        return 'the alert says %r, not %r' % (tree.live('alert'), alert)
    if no_alert and tree.live('alert'):
        return 'an alert still says %r' % tree.live('alert')
    if taskbar is not None and tree.task_bar() != taskbar:
        return 'the task bar holds %s, not %s' % (tree.task_bar(), taskbar)
    if text is not None and not any(text in n.text() for n in tree.all('dialog')):
        return 'no window of the tree reads %r' % text
    # Nothing is said twice: a description that repeats the name, or a
    # window's text that its description says again.
    for node in tree.all():
        if node.description and node.description == node.name:
            return '%r is described by its own name' % node
    bars = tree.all('toolbar')
    if bars and bars[0].description != PAGE_KEYS:
        return 'the task bar tells of the keys %r, not %r' % (bars[0].description, PAGE_KEYS)
    return differs_from_desktop(tree, page)


MAIN = title(names.mainPage)
CLOCK = title(names.clock)


def walk(page):
    """The pupil's walk; every step presses real keys, then reads the tree."""
    ALT, SHIFT = chromium.ALT, chromium.SHIFT
    n = names
    steps = []

    # What the tree holds of a control, and a result as its live region
    # tells it: the names and texts as the descriptions hold them.
    def box(window, control):
        return ('textbox', spoken(window, control))

    def button(window, control):
        return ('button', spoken(window, control))

    def told(window, control, value):
        return '%s: %s' % (spoken(window, control), value)

    # The keys from one control of a window to another, as its tab order
    # gives them: a control added to a window shifts the walk by itself.
    def tab(window, from_control, to_control):
        return ['Tab'] * descriptions.tab_steps(window, from_control, to_control)

    def back(window, from_control, to_control):
        return ['Shift+Tab'] * descriptions.tab_steps(window, from_control, to_control, back=True)

    def step(title, keys=(), typed=None, **expected):
        for key in keys:
            if key == 'Shift+Tab':
                page.key('Tab', SHIFT)
            elif key.startswith('Alt+Shift+'):
                page.chord(ALT | SHIFT, key[len('Alt+Shift+'):].lower())
            elif key.startswith('Alt+'):
                page.chord(ALT, key[len('Alt+'):].lower())
            else:
                page.key(key)
        if typed is not None:
            page.type_text(typed)
        expect(page, title, **expected)
        steps.append(title)

    prompt, pythagoras, quadratic = title(n.startPrompt), title(n.pythagoras), title(n.quadratic)
    calculator, chooser, hub, help_ = title(n.calculator), title(n.figureChooser), title(n.helpHub), \
        title(n.quadraticHelp)
    step('the start prompt', active=prompt, focus=button(n.startPrompt, 'Command1'), windows=[prompt],
         text=spoken(n.startPrompt, 'Label1'), taskbar=[(prompt, True)])
    step('Ok: the main page and the clock, the clock active', ['Enter'], active=CLOCK,
         focus=('dialog', CLOCK), windows=[MAIN, CLOCK], text=spoken(n.clock, 'Label1') + ': ')
    step('Tab in the clock passes to the main page', ['Tab'], active=MAIN, focus=button(n.mainPage, 'Command1'))

    # Pythagoras: a result, then a letter's fault.
    step('the Pythagorean window', ['Enter'], active=pythagoras, focus=box(n.pythagoras, 'A'),
         windows=[CLOCK, pythagoras])
    step('leg A typed', typed='3', focus=box(n.pythagoras, 'A'), value='3')
    step('to leg B', tab(n.pythagoras, 'A', 'B'), typed='4', focus=box(n.pythagoras, 'B'), value='4')
    step('to Считать.', tab(n.pythagoras, 'B', 'Go'), focus=button(n.pythagoras, 'Go'))
    step('Считать.: the square of the hypotenuse', ['Enter'], status=told(n.pythagoras, 'C', 25))
    step('a letter in leg A', back(n.pythagoras, 'Go', 'A'), typed='ф', focus=box(n.pythagoras, 'A'), value='ф')
    step('Считать.: the notice of the letter', tab(n.pythagoras, 'A', 'Go') + ['Enter'],
         focus=button(n.pythagoras, 'Go'), alert='Здесь нужно число, например 2,5')
    step('a key takes the notice away', tab(n.pythagoras, 'Go', 'C1'), focus=box(n.pythagoras, 'C1'), no_alert=True)
    step('to На главную', tab(n.pythagoras, 'C1', 'Command1'), focus=button(n.pythagoras, 'Command1'))
    step('back to the main page', ['Enter'], active=MAIN, windows=[MAIN, CLOCK], status='')

    # The quadratic equation: Enter in a box does what its click does.
    step('to the quadratic equation', tab(n.mainPage, 'Command1', 'Command2'), focus=button(n.mainPage, 'Command2'))
    step('the quadratic window', ['Enter'], active=quadratic, focus=box(n.quadratic, 'A'))
    step('A', typed='1', value='1')
    step('B', tab(n.quadratic, 'A', 'B'), typed='-3', focus=box(n.quadratic, 'B'), value='-3')
    step('C', tab(n.quadratic, 'B', 'C'), typed='2', focus=box(n.quadratic, 'C'), value='2')
    step('to the discriminant, which says what Enter does', tab(n.quadratic, 'C', 'D'), focus=box(n.quadratic, 'D'),
         description=described(n.quadratic, 'D'))
    step('Enter: the discriminant', ['Enter'], status=told(n.quadratic, 'D', 1), value='1')
    step('Enter: the first root', tab(n.quadratic, 'D', 'Resh') + ['Enter'], focus=box(n.quadratic, 'Resh'),
         status=told(n.quadratic, 'Resh', 1))
    step('Enter: the second root', tab(n.quadratic, 'Resh', 'Reshh') + ['Enter'], focus=box(n.quadratic, 'Reshh'),
         status=told(n.quadratic, 'Reshh', 2))
    step('A made 0', back(n.quadratic, 'Reshh', 'A'), typed='0', focus=box(n.quadratic, 'A'), value='0')
    step('Enter: the second root divides by zero', tab(n.quadratic, 'A', 'Reshh') + ['Enter'], focus=box(n.quadratic, 'Reshh'),
         alert='Деление на ноль')
    step('to На главную', tab(n.quadratic, 'Reshh', 'Forrm2'), focus=button(n.quadratic, 'Forrm2'), no_alert=True)
    step('back to the main page', ['Enter'], active=MAIN)

    # The calculator: a result, a division by zero, and На главную minimises it.
    step('to the calculator', tab(n.mainPage, 'Command2', 'Command3'), focus=button(n.mainPage, 'Command3'))
    step('the calculator', ['Enter'], active=calculator, focus=box(n.calculator, 'A'))
    step('first number', typed='7', value='7')
    step('second number', tab(n.calculator, 'A', 'B'), typed='2', focus=box(n.calculator, 'B'), value='2')
    step('+: the sum', tab(n.calculator, 'B', 'cmdP') + ['Enter'], focus=button(n.calculator, 'cmdP'), status=told(n.calculator, 'C', 9))
    step('the second number made 0', back(n.calculator, 'cmdP', 'B'), typed='0', focus=box(n.calculator, 'B'),
         value='0')
    step('\\: the notice of the division by zero', tab(n.calculator, 'B', 'cmdD') + ['Enter'],
         focus=button(n.calculator, 'cmdD'), alert='Деление на ноль')
    step('to На главную', tab(n.calculator, 'cmdD', 'Forrm2'), focus=button(n.calculator, 'Forrm2'))
    step('На главную minimises the calculator: out of the tree, in the task bar', ['Enter'], active=MAIN,
         windows=[MAIN, CLOCK], taskbar=[(CLOCK, False), (calculator, False), (MAIN, True)])

    # The figures' areas, a letter's fault in the triangle.
    step('to the figures', tab(n.mainPage, 'Command3', 'Command4'), focus=button(n.mainPage, 'Command4'))
    step('the figure chooser', ['Enter'], active=chooser, focus=button(n.figureChooser, 'Command1'))
    step('the triangle', ['Enter'], active=title(n.triangle), focus=box(n.triangle, 'C'),
         description=described(n.triangle, 'C'))
    step('height', tab(n.triangle, 'C', 'B'), typed='4', focus=box(n.triangle, 'B'), value='4')
    step('base', tab(n.triangle, 'B', 'A'), typed='6', focus=box(n.triangle, 'A'), value='6')
    step('Enter: the triangle\'s area', back(n.triangle, 'A', 'C') + ['Enter'], focus=box(n.triangle, 'C'),
         status=told(n.triangle, 'C', 12))
    step('a letter for the height', tab(n.triangle, 'C', 'B'), typed='ф', focus=box(n.triangle, 'B'), value='ф')
    step('Enter: the notice of the letter', back(n.triangle, 'B', 'C') + ['Enter'], focus=box(n.triangle, 'C'),
         alert='Здесь нужно число')
    step('to К выбору', back(n.triangle, 'C', 'Command2'), focus=button(n.triangle, 'Command2'))
    step('back to the chooser', ['Enter'], active=chooser, focus=button(n.figureChooser, 'Command1'))
    step('to the trapezoid', tab(n.figureChooser, 'Command1', 'Command3'), focus=button(n.figureChooser, 'Command3'))
    step('the trapezoid', ['Enter'], active=title(n.trapezoid), focus=box(n.trapezoid, 'CC'))
    step('height', tab(n.trapezoid, 'CC', 'C'), typed='4', focus=box(n.trapezoid, 'C'))
    step('second base', tab(n.trapezoid, 'C', 'B'), typed='5', focus=box(n.trapezoid, 'B'))
    step('first base', tab(n.trapezoid, 'B', 'A'), typed='3', focus=box(n.trapezoid, 'A'))
    step('round to the area', tab(n.trapezoid, 'A', 'CC'), focus=box(n.trapezoid, 'CC'))
    step('Enter: the trapezoid\'s area', ['Enter'], status=told(n.trapezoid, 'CC', 16))
    step('a letter for the height', tab(n.trapezoid, 'CC', 'C'), typed='ф', focus=box(n.trapezoid, 'C'), value='ф')
    step('Enter: the notice of the letter', back(n.trapezoid, 'C', 'CC') + ['Enter'], focus=box(n.trapezoid, 'CC'),
         alert='Здесь нужно число')
    step('back to the chooser', back(n.trapezoid, 'CC', 'Command2') + ['Enter'], active=chooser, focus=button(n.figureChooser, 'Command3'),
         no_alert=True)
    step('the rectangle', back(n.figureChooser, 'Command3', 'Command2') + ['Enter'], active=title(n.rectangle), focus=box(n.rectangle, 'C'))
    step('width', tab(n.rectangle, 'C', 'B'), typed='5', focus=box(n.rectangle, 'B'))
    step('length', tab(n.rectangle, 'B', 'A'), typed='3', focus=box(n.rectangle, 'A'))
    step('typing in the area computes it', back(n.rectangle, 'A', 'C'), typed='1', focus=box(n.rectangle, 'C'),
         status=told(n.rectangle, 'C', 15))
    step('a letter for the width', tab(n.rectangle, 'C', 'B'), typed='ф', focus=box(n.rectangle, 'B'), value='ф')
    step('typing in the area: the notice of the letter', back(n.rectangle, 'B', 'C'), typed='2', focus=box(n.rectangle, 'C'),
         alert='Здесь нужно число')
    step('back to the main page', back(n.rectangle, 'C', 'Command1') + ['Enter'], active=MAIN)

    # Help: its text in the tree (its first words, whatever the tree does
    # with the rest); the page's keys to the window before and the next,
    # and for closing one.
    help_text = ' '.join(spoken(n.quadraticHelp, 'Label2').split()[:2])
    step('to help', tab(n.mainPage, 'Command4', 'Help'), focus=button(n.mainPage, 'Help'))
    step('the help hub', ['Enter'], active=hub)
    step('the quadratic equation\'s help reads its text', ['Enter'], active=help_,
         focus=('dialog', help_), text=help_text)
    step('Alt+Shift+N: the window before, the hub', ['Alt+Shift+N'], active=hub)
    step('Alt+N: the next, the help again', ['Alt+N'], active=help_)
    step('Alt+X closes the help: the hub active', ['Alt+X'], active=hub,
         windows=[CLOCK, hub])
    step('to На главную', back(n.helpHub, 'Help1', 'Command1'), focus=button(n.helpHub, 'Command1'))
    step('back to the main page', ['Enter'], active=MAIN)

    # Exit: the farewell and its texts; Escape hides it; the minimised
    # calculator is left, brought back and closed by the page's keys.
    farewell = title(n.farewell)
    step('to Exit', tab(n.mainPage, 'Help', 'Command6'), focus=button(n.mainPage, 'Command6'))
    step('Exit: the farewell', ['Enter'], active=farewell, windows=[farewell],
         text=spoken(n.farewell, 'Label1'))
    step('Escape hides the farewell window', ['Escape'], windows=[], taskbar=[(calculator, False)])
    step('Alt+N: the minimised calculator', ['Alt+N'], active=calculator, windows=[calculator])
    step('Alt+X: nothing is left, the end page', ['Alt+X'], ended=True)
    return steps


# ------------------------------------------------------------------ places

# The task bar, the windows' frames and the controls, at the page's sizes
# and pixel ratios: (width, height, ratio).
PLACES = {
    'places-1280x1024': (1280, 1024, 1),
    'places-1024x768': (1024, 768, 1),
    'places-1280x1024-ratio2': (1280, 1024, 2),
}


def fmt(rect):
    return '(%s)' % ', '.join('%.0f' % v for v in rect)


def element_middle(page, id):
    rect = page.evaluate('''(() => {
        const e = document.querySelector('#schoolmath-mirror [data-id="%s"]');
        if (!e) return null;
        const r = e.getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2, r.width, r.height];
    })()''' % id)
    check(rect and rect[2] > 2 and rect[3] > 2, '%s has no place in the page: %s' % (id, rect))
    return rect[0], rect[1]


def focused_id(page):
    return page.evaluate('document.activeElement && document.activeElement.dataset ? '
                         'document.activeElement.dataset.id || "" : ""')


def places(page, ratio):
    """A click at an element's middle lands on its control."""
    page.key('Enter')          # Ok
    expect(page, 'the main page', windows=[MAIN, CLOCK])
    x, y = element_middle(page, names.mainPage + '/Command2')
    page.click(x, y)
    expect(page, 'the quadratic window, by a click through the tree', active=title(names.quadratic))
    for box in ('C', 'A', 'D', 'B'):
        id = '%s/%s' % (names.quadratic, box)
        x, y = element_middle(page, id)
        page.click(x, y)
        expect(page, 'a click at the middle of %s' % box, focus=('textbox', spoken(names.quadratic, box)))
        check(focused_id(page) == id, 'the page\'s focus is on %s, not on %s' % (focused_id(page), id))
    # The task bar's buttons stand over the buttons the bar draws: the
    # caption's ink lies within each element, none in as much room beside
    # the last button. (Clicking there tests the bar's own handling, which
    # the walk in tests/web/walk.py does.)
    shot = Image.open(io.BytesIO(page.screenshot())).convert('L')
    rects = page.evaluate('''[...document.querySelectorAll('#schoolmath-mirror [data-kind=taskbutton]')]
        .map(e => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })''')
    check(len(rects) == 2, 'the task bar has %d buttons in the tree, not 2' % len(rects))
    last = rects[-1]
    beside = [last[0] + last[2] + 4, last[1], last[2], last[3]]
    for rect, inked in [(r, True) for r in rects] + [(beside, False)]:
        box = tuple(int(v * ratio) for v in (rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]))
        ink = sum(1 for value in shot.crop(box).getdata() if value < 80)
        check((ink > 20) == inked, 'the task bar at %s has %d dark pixels' % (fmt(rect), ink))

    # The tree draws nothing: the screen is the same without it. The clock
    # may tick between two screenshots, so a few pairs are taken; a tree
    # that shows makes every pair differ.
    same = False
    for _ in range(5):
        with_tree = page.screenshot()
        page.evaluate('document.getElementById("schoolmath-mirror").style.visibility = "hidden"')
        without = page.screenshot()
        page.evaluate('document.getElementById("schoolmath-mirror").style.visibility = ""')
        if with_tree == without:
            same = True
            break
    check(same, 'the tree shows on the screen')


CASES = ['walk'] + list(PLACES)


def run(case, server):
    with chromium.Chromium(lang='ru') as browser:
        if case == 'walk':
            page = open_page(browser, server, 1280, 1024)
            return '%d steps' % len(walk(page))
        width, height, ratio = PLACES[case]
        page = open_page(browser, server, width, height, ratio)
        places(page, ratio)
        return ''


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--build', help='a browser build tree holding schoolmath.js and schoolmath.wasm')
    parser.add_argument('--page', help='a laid-out page folder (scripts/build-web.sh)')
    parser.add_argument('--case', action='append', choices=CASES)
    parser.add_argument('--list', action='store_true')
    args = parser.parse_args()
    if args.list:
        print('\n'.join(CASES))
        return 0
    if not args.page and not args.build:
        parser.error('--build or --page')
    folder = args.page
    scratch = None
    if not folder:
        scratch = folder = tempfile.mkdtemp(prefix='schoolmath-a11y-')
        lay_out_page(args.build, folder)
    failed = []
    try:
        with chromium.StaticServer(folder) as server:
            for case in args.case or CASES:
                started = time.monotonic()
                try:
                    said = run(case, server)
                    print('PASS %-28s %5.1f s %s' % (case, time.monotonic() - started, said), flush=True)
                except Exception as error:  # a failure of any kind fails the case, the others still run
                    failed.append(case)
                    print('FAIL %-28s %5.1f s: %s' % (case, time.monotonic() - started, error), flush=True)
                    if not isinstance(error, Failure):
                        traceback.print_exc()
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
