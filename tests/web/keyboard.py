#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Typing into the program's page without a hardware key, in Debian's headless
Chromium (tests/web/chromium.py): text as on-screen keyboards, input methods
and dictation deliver it (Input.insertText, Input.imeSetComposition), keys
with key code 229, a paste, and taps of a finger under the user agents of
Android's Chrome and iPad's Safari with touch emulation.

What a box holds is read as the page shows it: the value of the box's input
in the page's tree (the element a keyboard types into and a screen reader
reads) and Qt's own text, copied out of the box (Ctrl+A, Ctrl+C) as a pupil
would copy it; a result is read from its box the same way. Screenshots of
every case go to --shots (CASE-NN-step.png).

    keyboard.py --page build-web/schoolmath-1.0.0-web
    keyboard.py --page DIR --case android      (some cases only; --list for all)
"""

import argparse
import json
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
import chromium  # noqa: E402
from descriptions import names  # noqa: E402

TIMEOUT = 10

# The browsers a pupil's tablet runs: its user agent and navigator.platform
# (Qt 6.4 reads both), with a page of the tablet's size in landscape.
DEVICES = {
    'android': dict(
        agent='Mozilla/5.0 (Linux; Android 13; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) '
              'Chrome/120.0.0.0 Safari/537.36',
        platform='Linux armv8l', size=(1280, 800), ratio=2),
    'ipad': dict(
        agent='Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) '
              'Version/17.0 Safari/605.1.15',
        platform='MacIntel', size=(1180, 820), ratio=2, command=chromium.META),
}


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def box_id(window, control):
    return '%s/%s' % (window, control)


class Typist:
    """One page of the program, used by taps or clicks on the page's tree."""

    def __init__(self, page, case, shots, touch, command=chromium.CTRL):
        self.page = page
        # The modifier of the clipboard's and the selection's keys: Qt takes
        # the Command key for Control where the platform is a Mac's.
        self.command = command
        self.case = case
        self.shots = shots
        self.touch = touch
        self.step = 0

    def save(self, name):
        self.step += 1
        self.page.screenshot(os.path.join(self.shots, '%s-%02d-%s.png' % (self.case, self.step, name)))

    def element(self, id_):
        return 'document.querySelector(%s)' % json.dumps('#schoolmath-mirror [data-id="%s"]' % id_)

    def centre(self, id_):
        """The middle of a control's element: where the control stands on the canvas."""
        rect = self.page.wait_for('''(() => {
            const e = %s;
            if (!e) return null;
            const r = e.getBoundingClientRect();
            return r.width > 1 && r.height > 1 ? [r.x + r.width / 2, r.y + r.height / 2] : null;
        })()''' % self.element(id_), timeout=TIMEOUT)
        return rect

    def press(self, window, control):
        """A tap (or a click) on a control."""
        x, y = self.centre(box_id(window, control))
        if self.touch:
            self.page.tap(x, y)
        else:
            self.page.click(x, y)
        time.sleep(0.1)

    def wait_shown(self, window):
        self.page.wait_for('!!%s' % self.element(window), timeout=TIMEOUT)

    def focused(self):
        """What holds the page's focus: its tag, the tree's id for it, whether
        it can be typed into."""
        return self.page.evaluate('''(() => {
            const e = document.activeElement;
            return e ? {tag: e.tagName, id: e.dataset ? e.dataset.id || '' : '',
                        editable: (e.tagName === 'INPUT' || e.tagName === 'TEXTAREA') && !e.readOnly
                                  && !e.disabled || e.isContentEditable} : null;
        })()''')

    def expect_focus(self, window, control):
        wanted = box_id(window, control)
        deadline = time.monotonic() + TIMEOUT
        while True:
            now = self.focused()
            if now and now['id'] == wanted and now['editable']:
                return
            if time.monotonic() > deadline:
                self.save('FAILED-focus')
                raise Failure('%s: after a tap on %s the page\'s focus is on %s' % (self.case, wanted, now))
            time.sleep(0.05)

    def value(self, window, control):
        return self.page.evaluate('%s.value' % self.element(box_id(window, control)))

    def copied(self):
        """Qt's text of the focused box, as a copy of it gives it."""
        sentinel = '\u2400 nothing copied'
        self.page.evaluate('navigator.clipboard.writeText(%s)' % json.dumps(sentinel))
        self.page.chord(self.command, 'a')
        self.page.chord(self.command, 'c')
        deadline = time.monotonic() + 3
        while True:
            text = self.page.evaluate('navigator.clipboard.readText()')
            if text != sentinel or time.monotonic() > deadline:
                return text
            time.sleep(0.05)

    def expect_box(self, window, control, wanted, what):
        """The box's element shows wanted, and so does Qt's box, copied."""
        deadline = time.monotonic() + TIMEOUT
        while self.value(window, control) != wanted:
            if time.monotonic() > deadline:
                self.save('FAILED-' + control)
                raise Failure('%s: %s: %s.%s shows %r in the page, wanted %r' % (
                    self.case, what, window, control, self.value(window, control), wanted))
            time.sleep(0.05)
        self.press(window, control)
        text = self.copied()
        check(text == wanted, '%s: %s: %s.%s holds %r, wanted %r' % (self.case, what, window, control, text, wanted))

    def select_all(self, window, control):
        """The box tapped and its text selected, so that what comes replaces
        it; once the box's element shows the selection too."""
        self.press(window, control)
        self.page.chord(self.command, 'a')
        self.page.wait_for('''(() => {
            const e = %s;
            return e === document.activeElement && e.selectionStart === 0 && e.selectionEnd === e.value.length;
        })()''' % self.element(box_id(window, control)), timeout=TIMEOUT)

    def paste_event(self, text):
        """A paste as a touch device's menu gives it: the paste event alone,
        with the text in its clipboardData, on the focused element."""
        self.page.evaluate('''(() => {
            const data = new DataTransfer();
            data.setData('text/plain', %s);
            document.activeElement.dispatchEvent(new ClipboardEvent('paste', {
                clipboardData: data, bubbles: true, cancelable: true, composed: true}));
        })()''' % json.dumps(text))


def load(page, url, typist):
    page.navigate(url)
    page.wait_for("performance.getEntriesByName('schoolmath-first-frame').length > 0", timeout=60)
    typist.wait_shown(names.startPrompt)
    typist.press(names.startPrompt, 'Command1')
    typist.wait_shown(names.mainPage)


def open_calculator(typist):
    typist.press(names.mainPage, 'Command3')
    typist.wait_shown(names.calculator)


def no_input_but_the_trees(typist):
    """Every input of the page is one of the tree's boxes, named: Qt makes no
    hidden input of its own. Qt's canvas, editable for the clipboard's sake,
    asks for no keyboard."""
    stray = typist.page.evaluate('''[...document.querySelectorAll('input, textarea, [contenteditable]')]
        .filter(e => e.id === 'qtcanvas' ? e.getAttribute('inputmode') !== 'none'
                                         : !e.closest('#schoolmath-mirror') || !e.getAttribute('aria-label'))
        .map(e => e.outerHTML.slice(0, 120))''')
    check(not stray, '%s: editable elements beside the page\'s tree: %s' % (typist.case, stray))


def keyboard_attributes(typist):
    found = typist.page.evaluate('''(() => {
        const e = %s;
        return ['autocomplete', 'autocorrect', 'autocapitalize', 'spellcheck', 'inputmode']
            .map(name => e.getAttribute(name));
    })()''' % typist.element(box_id(names.calculator, 'A')))
    check(found == ['off', 'off', 'off', 'false', 'text'],
          '%s: the box asks the keyboard for %s' % (typist.case, found))


# ---------------------------------------------------------------- the cases

def calculator_by_inserted_text(typist, point):
    """42 and -3,5 inserted whole, the sum of them."""
    typist.press(names.calculator, 'A')
    typist.expect_focus(names.calculator, 'A')
    typist.page.insert_text('42')
    typist.expect_box(names.calculator, 'A', '42', 'insertText "42"')
    typist.select_all(names.calculator, 'B')
    typist.page.insert_text('-3%s5' % point)
    typist.expect_box(names.calculator, 'B', '-3%s5' % point, 'insertText "-3%s5"' % point)
    typist.press(names.calculator, 'cmdP')
    typist.expect_box(names.calculator, 'C', '38%s5' % point, '42 + -3%s5' % point)
    typist.save('inserted')


def composition_commits(typist, point):
    """An input method composes 12 over A's selected text and commits it."""
    typist.select_all(names.calculator, 'A')
    typist.page.compose('1', commit=False)
    typist.page.compose('12', commit=False)
    typist.page.insert_text('12')
    typist.expect_box(names.calculator, 'A', '12', 'a composition of "12" committed')
    typist.press(names.calculator, 'cmdM')
    typist.expect_box(names.calculator, 'C', '15%s5' % point, '12 - -3%s5' % point)


def backspace_229(typist):
    """Backspace as an on-screen keyboard sends it, at the end of A's text."""
    typist.press(names.calculator, 'A')
    typist.page.key('End')
    typist.page.ime_key('Backspace')
    typist.expect_box(names.calculator, 'A', '1', 'Backspace with key code 229 after "12"')


def pastes(typist, point):
    """Ctrl+V of the clipboard's text, and a paste event alone (a touch
    device's menu), each over the selected text."""
    typist.page.evaluate('navigator.clipboard.writeText("6")')
    typist.select_all(names.calculator, 'A')
    typist.page.chord(chromium.CTRL, 'v')
    typist.expect_box(names.calculator, 'A', '6', 'Ctrl+V of "6"')
    typist.select_all(names.calculator, 'B')
    typist.paste_event('7')
    typist.expect_box(names.calculator, 'B', '7', 'a paste event of "7"')
    typist.press(names.calculator, 'cmdU')
    typist.expect_box(names.calculator, 'C', '42', '6 * 7')
    typist.save('pasted')


def long_press_selects(typist, point):
    """A finger held on a box selects its text: what the keyboard inserts
    next, or a paste, replaces it."""
    time.sleep(0.5)   # not a second tap of a double tap
    x, y = typist.centre(box_id(names.calculator, 'A'))
    typist.page.tap(x, y, hold=0.7)
    typist.expect_focus(names.calculator, 'A')
    typist.page.insert_text('8')
    typist.expect_box(names.calculator, 'A', '8', 'a long press on "1", then insertText "8"')
    time.sleep(0.5)
    x, y = typist.centre(box_id(names.calculator, 'B'))
    typist.page.tap(x, y, hold=0.7)
    typist.expect_focus(names.calculator, 'B')
    typist.paste_event('2')
    typist.expect_box(names.calculator, 'B', '2', 'a long press on "-3%s5", then a paste of "2"' % point)
    typist.press(names.calculator, 'cmdU')
    typist.expect_box(names.calculator, 'C', '16', '8 * 2')
    typist.save('long-press')


def quadratic_enter_229(typist, point):
    """The quadratic from the main page, -3 inserted, and D worked out by the
    keyboard's Enter (key code 229), as Return works it out."""
    typist.press(names.calculator, 'Forrm2')
    typist.wait_shown(names.mainPage)
    typist.press(names.mainPage, 'Command2')
    typist.wait_shown(names.quadratic)
    for box, text in (('A', '1'), ('B', '-3'), ('C', '2')):
        typist.select_all(names.quadratic, box)
        typist.page.insert_text(text)
        typist.expect_box(names.quadratic, box, text, 'insertText "%s"' % text)
    typist.press(names.quadratic, 'D')
    typist.page.ime_key('Enter')
    typist.expect_box(names.quadratic, 'D', '1', 'Enter with key code 229 in D')
    typist.save('quadratic')


def desktop(args, case):
    """A desktop page with a mouse: every way of typing without a key."""
    with chromium.StaticServer(args.page) as server, chromium.Chromium(lang='ru') as browser:
        page = browser.new_page(width=1280, height=1024)
        page.set_locale('ru')
        page.send('Emulation.setFocusEmulationEnabled', {'enabled': True})
        browser.send('Browser.grantPermissions', {'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        typist = Typist(page, case, args.shots, touch=False)
        load(page, server.url('/index.html'), typist)
        open_calculator(typist)
        keyboard_attributes(typist)
        calculator_by_inserted_text(typist, ',')
        composition_commits(typist, ',')
        backspace_229(typist)
        pastes(typist, ',')
        quadratic_enter_229(typist, ',')
        check(not page.exceptions, '%s: the page threw: %s' % (case, page.exceptions))


def tablet(args, case):
    """A tablet's browser, by touch: a tap on a box leaves its input focused,
    and what the keyboard inserts reaches the box."""
    device = DEVICES[case]
    width, height = device['size']
    with chromium.StaticServer(args.page) as server, chromium.Chromium(lang='ru') as browser:
        page = browser.new_page()
        page.set_viewport(width, height, device['ratio'], mobile=True)
        page.enable_touch()
        page.set_user_agent(device['agent'], device['platform'], accept_language='ru')
        page.send('Emulation.setLocaleOverride', {'locale': 'ru'})
        page.send('Emulation.setFocusEmulationEnabled', {'enabled': True})
        browser.send('Browser.grantPermissions', {'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        typist = Typist(page, case, args.shots, touch=True, command=device.get('command', chromium.CTRL))
        load(page, server.url('/index.html'), typist)
        seen = page.evaluate('[navigator.platform, navigator.maxTouchPoints]')
        check(seen == [device['platform'], 5], '%s: the page sees %s' % (case, seen))
        open_calculator(typist)
        typist.save('calculator')
        no_input_but_the_trees(typist)
        calculator_by_inserted_text(typist, ',')
        composition_commits(typist, ',')
        backspace_229(typist)
        long_press_selects(typist, ',')
        no_input_but_the_trees(typist)
        check(not page.exceptions, '%s: the page threw: %s' % (case, page.exceptions))


CASES = {
    'desktop': desktop,
    'android': tablet,
    'ipad': tablet,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--page', help='the page\'s folder (index.html and its files)')
    parser.add_argument('--shots', default='keyboard-shots', help='where the screenshots go')
    parser.add_argument('--case', action='append', help='run only these cases')
    parser.add_argument('--list', action='store_true')
    parser.add_argument('--skip-without-page', action='store_true',
                        help='exit 77 (skipped) where the page has not been laid out')
    args = parser.parse_args()
    if args.list:
        print('\n'.join(CASES))
        return 0
    cases = chromium.walk_page_and_choice(parser, args, args.case, CASES, 'case')
    if cases == 77:
        return 77
    os.makedirs(args.shots, exist_ok=True)
    failed = []
    for case in cases:
        started = time.monotonic()
        try:
            CASES[case](args, case)
            print('PASS %-10s %5.1f s' % (case, time.monotonic() - started), flush=True)
        except Exception as e:  # noqa: BLE001 - every case is reported, then the next runs
            failed.append(case)
            print('FAIL %-10s %5.1f s: %s' % (case, time.monotonic() - started, e), flush=True)
            if not isinstance(e, Failure):
                traceback.print_exc()
    print('%d of %d cases passed; screenshots in %s' % (len(cases) - len(failed), len(cases), args.shots))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
