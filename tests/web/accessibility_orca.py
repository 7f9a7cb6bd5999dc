#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's page walked by keyboard alone with Orca listening
(tests/web/accessibility_orca.sh sets the session up): Chromium on the
session's display with its accessibility on, the page from a build tree or a
laid-out folder, real keys from xdotool into the browser's window, and at
every step the words Orca must say, from its speech log. What Orca adds of
its own ("Focus mode", "Loading") plays no part: a step waits for its words
among whatever is said, in order.

    accessibility_orca.py SPEECH_LOG (--build DIR | --page FOLDER) [--listen]

With --listen every step's speech is printed and the walk goes on where a
step's words do not come (the exit status is then 0)."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'desktop'))
sys.path.insert(0, os.path.join(HERE, '..', 'support'))
import accessibility  # noqa: E402
import chromium  # noqa: E402
from descriptions import caption, described, names, spoken, title  # noqa: E402
from orca_walk import Speech, Walk, back, tab  # noqa: E402


# Accessibility on, as a screen reader's presence turns it on; and WebGL
# from the software renderer, which Chromium blocks on a display without a
# graphics card (Xvfb) unless told to use it.
BROWSER_SWITCHES = ['--force-renderer-accessibility', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']


def throw_away_profile():
    """A fresh profile in which Chromium does not offer to translate the
    Russian page: the offer is an alert, which Orca would speak."""
    profile = tempfile.mkdtemp(prefix='schoolmath-orca-chromium-')
    os.makedirs(os.path.join(profile, 'Default'))
    with open(os.path.join(profile, 'Default', 'Preferences'), 'w') as preferences:
        json.dump({'translate': {'enabled': False}}, preferences)
    return profile


def activate_browser(pid):
    """Gives the browser's window the keyboard, as a click on it would."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--class', 'chromium'],
                               capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(['xdotool', 'windowactivate', '--sync', found[-1]], capture_output=True)
            return
        time.sleep(0.2)
    raise SystemExit('no Chromium window on the display')


def focus_page_content():
    """A click on the page below the loading notice: the keyboard is the
    page's, as it is for a page opened from a link, and no longer the
    address bar's, where a tab the browser was told to open keeps it."""
    window = subprocess.run(['xdotool', 'getactivewindow', 'getwindowgeometry', '--shell'],
                            capture_output=True, text=True).stdout
    geometry = dict(line.split('=', 1) for line in window.split() if '=' in line)
    x = int(geometry.get('X', 0)) + int(geometry.get('WIDTH', 1280)) // 2
    y = int(geometry.get('Y', 0)) + int(geometry.get('HEIGHT', 1000)) * 9 // 10
    subprocess.run(['xdotool', 'mousemove', str(x), str(y), 'click', '1'], check=True)


def hold_program(page):
    """Holds back the request for the program's WebAssembly; the list it
    returns fills with the held requests."""
    held = []
    page.connection.on(page.session, 'Fetch.requestPaused', lambda params: held.append(params['requestId']))
    page.send('Fetch.enable', {'patterns': [{'urlPattern': '*.wasm*'}]})
    return held


def release_program(page, held):
    deadline = time.monotonic() + 30
    while not held and time.monotonic() < deadline:
        time.sleep(0.1)
    for request in held:
        page.send('Fetch.continueRequest', {'requestId': request})
    page.send('Fetch.disable')


def wait_quiet(speech, quiet, longest):
    """Until Orca has said nothing new for `quiet` seconds."""
    end = time.monotonic() + longest
    count, since = len(speech.poll()), time.monotonic()
    while time.monotonic() < end and time.monotonic() - since < quiet:
        time.sleep(0.1)
        now = len(speech.poll())
        if now != count:
            count, since = now, time.monotonic()


def box_holds(page, name, text):
    """Whether the tree's box of that name holds the text: what was typed
    reached the program, whose box the page's element shows."""
    def holds():
        tree = accessibility.Tree(page)
        return any(n.role == 'textbox' and n.name == name and (n.value or '').startswith(text)
                   for n in tree.all())
    return holds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('speech_log')
    parser.add_argument('--build')
    parser.add_argument('--page')
    parser.add_argument('--listen', action='store_true')
    args = parser.parse_args()
    folder = args.page
    scratch = None
    if not folder:
        scratch = folder = tempfile.mkdtemp(prefix='schoolmath-orca-page-')
        accessibility.lay_out_page(args.build, folder)
    profile = throw_away_profile()
    try:
        with chromium.StaticServer(folder) as server, \
                chromium.Chromium(headless=False, display=os.environ['DISPLAY'], lang='ru', profile=profile,
                                  args=BROWSER_SWITCHES, window_size=(1280, 1000)) as browser:
            speech = Speech(args.speech_log)
            walk = Walk(speech, browser.process.pid, args.listen)
            page = browser.new_page()
            page.send('Accessibility.enable')
            held = hold_program(page)
            since = walk.mark()
            page.navigate(server.url('/index.html'))
            activate_browser(browser.process.pid)
            # Orca reads a page as it loads. The program's download is held
            # until it has done so, as a school's network holds it: a prompt
            # that opens while Orca is still reading the loading page is
            # announced by its button alone, Orca's reading having already
            # entered the new window.
            walk.wait_words(since, ['Finished loading'], 30)
            focus_page_content()
            wait_quiet(walk.speech, 1.5, 15)
            release_program(page, held)
            page.wait_for('!!document.querySelector("#schoolmath-mirror [role=dialog]")', timeout=90)
            return steps(walk, page, since)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


def said_times(walk, since, words, times):
    """Whether the words were said `times` times since `since`; a failure
    of the walk otherwise (False where the walk stops there)."""
    count = sum(utterance.count(words) for utterance in walk.speech.poll()[since:])
    if count == times:
        return True
    walk.say('   SAID %d TIMES, NOT %d: %s' % (count, times, words))
    walk.failures.append('«%s» said %d times' % (words, times))
    return walk.listen


# What Orca says of a window or a control: the program's texts as the
# descriptions hold them, and the role Orca adds.
def dialog(name):
    return '%s dialog' % title(name)


def button(name, control):
    return '%s push button' % spoken(name, control)


def entry(name, control):
    return '%s entry' % spoken(name, control)


def told(name, control, value):
    """A result as the program announces it (Orca's echo of its first
    character before it): the box's name and its text."""
    return '=%s: %s' % (spoken(name, control), value)


def opening(text, words):
    """The text's first words: what Orca is sure to say of a description
    whatever it does with the rest."""
    return ' '.join(text.split()[:words])


def steps(walk, page, since):
    step = walk.step
    n = names
    main_page = dialog(n.mainPage)
    # The page opens on the prompt, its Ok button in the focus.
    ok = walk.wait_words(since, ['%s %s %s' % (dialog(n.startPrompt), spoken(n.startPrompt, 'Label1'),
                                               spoken(n.startPrompt, 'Label2')),
                                 button(n.startPrompt, 'Command1')], 30)
    heard = walk.speech.poll()[since:]
    walk.say('-- the start prompt, as the page opens (the page\'s focus on %s)'
             % page.evaluate('document.activeElement.dataset.id || document.activeElement.id'))
    for utterance in heard:
        walk.say('   «%s»' % utterance)
    if not ok:
        walk.say('   NOT HEARD: the prompt and its Ok')
        walk.failures.append('the start prompt')
        if not walk.listen:
            return walk.verdict()

    # A window that opens with a control in the focus: Orca reads the
    # window's description (its first words) after the window's name.
    step('Ok: the clock, shown last, is active', keys=['Return'], words=[described(n.clock).split('.')[0]])
    step('Tab in the clock passes to the main page', keys=['Tab'],
         words=[main_page, button(n.mainPage, 'Command1')])
    step('the Pythagorean window', keys=['Return'],
         words=['dialog ' + opening(described(n.pythagoras), 4), entry(n.pythagoras, 'A')])
    step('a number typed into leg A reaches its box', text='3',
         check=box_holds(page, spoken(n.pythagoras, 'A'), '3'))
    step('to leg B', keys=tab(n.pythagoras, 'A', 'B'), words=[entry(n.pythagoras, 'B')])
    step('a number typed into leg B', text='4', check=box_holds(page, spoken(n.pythagoras, 'B'), '4'))
    step('to Считать.', keys=tab(n.pythagoras, 'B', 'Go'), words=[button(n.pythagoras, 'Go')])
    step('Считать.: the square of the hypotenuse heard', keys=['Return'], words=[told(n.pythagoras, 'C', 25)])
    step('back to leg A', keys=back(n.pythagoras, 'Go', 'A'), words=[entry(n.pythagoras, 'A')])
    step('a letter typed into leg A', text='x', check=box_holds(page, spoken(n.pythagoras, 'A'), 'x'))
    step('to Считать. again', keys=tab(n.pythagoras, 'A', 'Go'), words=[spoken(n.pythagoras, 'Go')])
    step('Считать.: the fault notice heard', keys=['Return'], words=['=Здесь нужно число, например 2,5'])

    # The help reads its text as it opens, once; the farewell reads its texts.
    step('to На главную', keys=tab(n.pythagoras, 'Go', 'Command1'), words=[button(n.pythagoras, 'Command1')])
    step('back to the main page', keys=['Return'], words=[main_page, button(n.mainPage, 'Command1')])
    # Tab at once after the window opened, the old one's elements still
    # going: the window is not named again.
    since = walk.mark()
    step('to help', keys=tab(n.mainPage, 'Command1', 'Help'), words=[button(n.mainPage, 'Help')])
    if not said_times(walk, since, main_page, 0):
        return walk.verdict()
    step('the help hub', keys=['Return'], words=['%s %s' % (dialog(n.helpHub), described(n.helpHub)),
                                                 button(n.helpHub, 'Help1')])
    # Of the help's text its first sentence, and the window's description.
    help_text = spoken(n.quadraticHelp, 'Label2').split('.')[0]
    since = walk.mark()
    step('the quadratic equation\'s help reads its text', keys=['Return'],
         words=[help_text, described(n.quadraticHelp)])
    if not said_times(walk, since, opening(help_text, 2), 1):
        return walk.verdict()
    step('Alt+X closes the help: the hub', keys=['alt+x'], words=[dialog(n.helpHub)])
    step('to На главную', keys=back(n.helpHub, 'Help1', 'Command1'), words=[button(n.helpHub, 'Command1')])
    step('back to the main page', keys=['Return'], words=[main_page])
    step('to Exit', keys=tab(n.mainPage, 'Help', 'Command6'), words=[button(n.mainPage, 'Command6')])
    step('Exit: the farewell reads its texts', keys=['Return'],
         words=['%s %s %s' % (dialog(n.farewell), spoken(n.farewell, 'Label2'), spoken(n.farewell, 'Label1')),
                '%s %s' % (entry(n.farewell, 'Text1'), caption(n.farewell, 'Text1'))])
    return walk.verdict()


if __name__ == '__main__':
    sys.exit(main())
