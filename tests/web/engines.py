# SPDX-License-Identifier: GPL-3.0-or-later
"""The walk's three browsers behind one small driver interface.

Every step of tests/web/walk.py drives a page through these methods alone:

    navigate(url)                  opens url, returns at its load event
    evaluate(expression)           the value of a JavaScript expression (a promise awaited)
    wait_for(expression, timeout)  waits until an expression is truthy
    screenshot()                   a PNG of the viewport, in device pixels
    click(x, y, click_count=1)     a real mouse click at CSS pixels (a double one with 2)
    move(x, y)                     the mouse moved there
    drag(x0, y0, x1, y1)           pressed at one point, drawn to the other, released
    key(key, modifiers=0)          one key ('Tab', 'a', 'F4'), modifier bits of chromium.py
    chord(modifiers, key)          a key with modifiers held, as a user presses them
    type_text(text)                each character a key press
    insert_text(text)              text as an input method inserts it, without key events
    console_errors()               what the page's console said as errors, uncaught
                                   exceptions and rejections among them
    exceptions                     the uncaught exceptions alone
    requests                       the URLs the page asked for
    stored()                       cookies, local and session storage, IndexedDB names

and three implementations of it:

- Chromium: tests/web/chromium.py's Page (the DevTools protocol), with the
  console's Log domain besides;
- Firefox ESR: its own WebDriver BiDi agent (--remote-debugging-port), over
  its WebSocket with python3-websocket;
- WebKitGTK: its MiniBrowser through WebKitWebDriver (WebDriver classic),
  with python3-selenium.

Firefox (for WebGL) and the MiniBrowser (to have a window at all) need an X
display: DISPLAY, as tests/support/session.sh's start_display gives it.

What an engine cannot do raises Unsupported with the reason, and the walk
skips that case saying so.
"""

import base64
import collections
import contextlib
import json
import os
import queue
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

import chromium
from chromium import ALT, CTRL, META, SHIFT

ENGINES = ('chromium', 'firefox', 'webkit')
FIREFOX = os.environ.get('SCHOOLMATH_FIREFOX', '/usr/bin/firefox-esr')
WEBKIT_DRIVER = os.environ.get('SCHOOLMATH_WEBKIT_DRIVER', '/usr/bin/WebKitWebDriver')
MINIBROWSER = os.environ.get('SCHOOLMATH_MINIBROWSER', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser')


class Unsupported(Exception):
    """What an engine's driver cannot do; the message says why."""


class DriverError(RuntimeError):
    pass


# ------------------------------------------------------- keys and pointers
#
# WebDriver BiDi's input.performActions and WebDriver classic's Perform
# Actions take the same actions: the same JSON goes to Firefox and WebKit.

# Keys without text of their own, as WebDriver names them (its code points).
_WEBDRIVER_KEYS = {
    'Enter': '\ue007', 'Return': '\ue007', 'Tab': '\ue004', 'Escape': '\ue00c', 'Backspace': '\ue003',
    'Delete': '\ue017', 'Space': ' ', 'ArrowLeft': '\ue012', 'ArrowUp': '\ue013', 'ArrowRight': '\ue014',
    'ArrowDown': '\ue015', 'Home': '\ue011', 'End': '\ue010', 'PageUp': '\ue00e', 'PageDown': '\ue00f',
    'Insert': '\ue016', 'Control': '\ue009', 'Shift': '\ue008', 'Alt': '\ue00a', 'Meta': '\ue03d',
}
for _n in range(1, 13):
    _WEBDRIVER_KEYS['F%d' % _n] = chr(0xe031 + _n - 1)
_MODIFIER_KEYS = ((CTRL, 'Control'), (ALT, 'Alt'), (SHIFT, 'Shift'), (META, 'Meta'))


def _key_value(key):
    if key in _WEBDRIVER_KEYS:
        return _WEBDRIVER_KEYS[key]
    if len(key) == 1:
        return key
    raise ValueError('unknown key %r' % key)


def key_actions(keys, modifiers=0):
    """One key source pressing the modifiers, then each key, then letting the
    modifiers go."""
    held = [_WEBDRIVER_KEYS[name] for bit, name in _MODIFIER_KEYS if modifiers & bit]
    actions = [{'type': 'keyDown', 'value': v} for v in held]
    for key in keys:
        value = _key_value(key)
        actions += [{'type': 'keyDown', 'value': value}, {'type': 'keyUp', 'value': value}]
    actions += [{'type': 'keyUp', 'value': v} for v in reversed(held)]
    return [{'type': 'key', 'id': 'keyboard', 'actions': actions}]


def pointer_actions(steps, whole=int):
    """One mouse: steps are ('move', x, y), ('down',), ('up',), ('pause', s).
    whole rounds a point where a driver takes whole CSS pixels alone."""
    actions = []
    for step in steps:
        if step[0] == 'move':
            actions.append({'type': 'pointerMove', 'x': whole(step[1]), 'y': whole(step[2]), 'duration': 0,
                            'origin': 'viewport'})
        elif step[0] == 'down':
            actions.append({'type': 'pointerDown', 'button': 0})
        elif step[0] == 'up':
            actions.append({'type': 'pointerUp', 'button': 0})
        else:
            actions.append({'type': 'pause', 'duration': int(step[1] * 1000)})
    return [{'type': 'pointer', 'id': 'mouse', 'parameters': {'pointerType': 'mouse'}, 'actions': actions}]


def click_steps(x, y, click_count=1, hold=0.02):
    steps = [('move', x, y)]
    for n in range(click_count):
        steps += [('down',), ('pause', hold), ('up',)]
        if n + 1 < click_count:
            steps.append(('pause', 0.05))
    return steps


def drag_steps(x0, y0, x1, y1, count=10):
    steps = [('move', x0, y0), ('down',)]
    steps += [('move', x0 + (x1 - x0) * i / count, y0 + (y1 - y0) * i / count) for i in range(1, count + 1)]
    return steps + [('up',)]


class ActionDriver:
    """The input methods on top of one perform(actions) of a driver."""

    def perform(self, actions):
        raise NotImplementedError

    def click(self, x, y, button='left', click_count=1, modifiers=0, hold=0.02):
        if button != 'left' or modifiers:
            raise Unsupported('clicks other than a plain left one')
        self.perform(pointer_actions(click_steps(x, y, click_count, hold), self.whole))

    def double_click(self, x, y):
        self.click(x, y, click_count=2)

    def move(self, x, y):
        self.perform(pointer_actions([('move', x, y)], self.whole))

    def drag(self, x0, y0, x1, y1, steps=10):
        self.perform(pointer_actions(drag_steps(x0, y0, x1, y1, steps), self.whole))

    def key(self, key, modifiers=0):
        self.perform(key_actions([key], modifiers))

    def chord(self, modifiers, key):
        self.perform(key_actions([key], modifiers))

    def type_text(self, text, delay=0.0):
        if delay:
            for c in text:
                self.key(c)
                time.sleep(delay)
        else:
            self.perform(key_actions(list(text)))

    def wait_for(self, expression, timeout=30, interval=0.05):
        return chromium.wait_until_truthy(self.evaluate, expression, timeout, interval, DriverError)

    STORAGE = '''(async () => ({
        local: Object.keys(localStorage),
        session: Object.keys(sessionStorage),
        indexedDB: indexedDB.databases ? (await indexedDB.databases()).map(d => d.name) : [],
    }))()'''


def _start_process(command, env, log):
    def end_with_parent():
        os.setsid()
        chromium._end_with_parent()
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                            preexec_fn=end_with_parent)


def _stop_process(process):
    if process is None:
        return
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    process.wait()


def _needs_display(engine):
    if not os.environ.get('DISPLAY'):
        raise DriverError('%s needs an X display (DISPLAY): run it through tests/web/walk-engine.sh' % engine)


# ------------------------------------------------------------- Chromium

class ChromiumBrowser(chromium.Chromium):
    """Chromium as chromium.py starts it; its pages also keep what the
    console's Log domain reports as errors (a failed load, a violation)."""

    engine = 'chromium'

    def new_page(self, url='about:blank', width=None, height=None, device_scale_factor=None):
        page = super().new_page(url, width, height, device_scale_factor)
        page.log_errors = []
        page.connection.on(page.session, 'Log.entryAdded', lambda params: (
            params['entry'].get('level') == 'error' and page.log_errors.append(params['entry'].get('text', ''))))
        page.send('Log.enable')
        page.console_errors = lambda: ([text for kind, text in page.console if kind == 'error']
                                       + page.exceptions + page.log_errors)
        return page


# -------------------------------------------------------------- Firefox

class _BidiConnection:
    """One WebDriver BiDi WebSocket: commands answered by id, events handed
    to the handlers of their method."""

    def __init__(self, url):
        import websocket
        self._websocket = websocket
        self._ws = websocket.create_connection(url, suppress_origin=True, timeout=None, enable_multithread=True)
        self._next_id = 0
        self._lock = threading.Lock()
        self._pending = {}
        self._handlers = collections.defaultdict(list)
        self.closed = threading.Event()
        self._reader = threading.Thread(target=self._read, name='bidi', daemon=True)
        self._reader.start()

    def _read(self):
        try:
            while True:
                message = json.loads(self._ws.recv())
                if message.get('type') == 'event':
                    for handler in list(self._handlers.get(message['method'], ())):
                        handler(message.get('params', {}))
                    continue
                with self._lock:
                    slot = self._pending.pop(message.get('id'), None)
                if slot:
                    slot.put(message)
        except (self._websocket.WebSocketException, OSError, ValueError):
            pass
        finally:
            self.closed.set()
            with self._lock:
                for slot in self._pending.values():
                    slot.put({'type': 'error', 'error': 'closed', 'message': 'BiDi connection closed'})
                self._pending.clear()

    def send(self, method, params=None, timeout=60):
        slot = queue.Queue(maxsize=1)
        with self._lock:
            if self.closed.is_set():
                raise DriverError('%s: BiDi connection closed' % method)
            self._next_id += 1
            ident = self._next_id
            self._pending[ident] = slot
        self._ws.send(json.dumps({'id': ident, 'method': method, 'params': params or {}}))
        try:
            answer = slot.get(timeout=timeout)
        except queue.Empty:
            with self._lock:
                self._pending.pop(ident, None)
            raise DriverError('%s: no answer in %s s' % (method, timeout)) from None
        if answer.get('type') == 'error':
            raise DriverError('%s: %s: %s' % (method, answer.get('error'), answer.get('message')))
        return answer.get('result', {})

    def on(self, method, handler):
        self._handlers[method].append(handler)

    def close(self):
        try:
            self._ws.close()
        except (self._websocket.WebSocketException, OSError):
            pass
        self._reader.join(timeout=5)


def _bidi_value(remote):
    """A BiDi RemoteValue as Python."""
    kind = remote.get('type')
    value = remote.get('value')
    if kind in ('undefined', 'null'):
        return None
    if kind == 'number':
        return {'NaN': float('nan'), 'Infinity': float('inf'), '-Infinity': float('-inf'),
                '-0': 0.0}.get(value, value) if isinstance(value, str) else value
    if kind in ('array', 'set'):
        return [_bidi_value(v) for v in value or []]
    if kind in ('object', 'map'):
        return {(k if isinstance(k, str) else str(_bidi_value(k))): _bidi_value(v) for k, v in value or []}
    return value


class Firefox:
    """Debian's Firefox ESR, headless on the X display of DISPLAY (its WebGL
    needs one), with a throw-away profile, spoken to over WebDriver BiDi."""

    engine = 'firefox'

    def __init__(self, lang='ru', ratio=1, start_timeout=60):
        self.lang = lang
        self.start_timeout = start_timeout
        self.profile = None
        self.process = None
        self.connection = None
        self._log = None

    def _prefs(self):
        return {
            # The page's language, as a browser set to it says it.
            'intl.accept_languages': self.lang,
            # The walk reads boxes through the clipboard: reading it asks the
            # user first, but for a browser under test.
            'dom.events.testing.asyncClipboard': True,
            'dom.events.asyncClipboard.readText': True,
            'browser.shell.checkDefaultBrowser': False,
            'browser.aboutwelcome.enabled': False,
            'datareporting.policy.dataSubmissionEnabled': False,
            'toolkit.telemetry.reportingpolicy.firstRun': False,
        }

    def start(self):
        _needs_display('Firefox')
        self.profile = tempfile.mkdtemp(prefix='schoolmath-firefox-')
        with open(os.path.join(self.profile, 'user.js'), 'w') as f:
            for name, value in self._prefs().items():
                f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
        self._log = tempfile.TemporaryFile()
        self.process = _start_process(
            [FIREFOX, '--headless', '--remote-debugging-port=0', '--profile', self.profile, '--no-remote',
             'about:blank'], dict(os.environ, MOZ_CRASHREPORTER_DISABLE='1'), self._log)
        port_file = os.path.join(self.profile, 'WebDriverBiDiServer.json')
        deadline = time.monotonic() + self.start_timeout
        while True:
            try:
                with open(port_file) as f:
                    port = json.load(f)['ws_port']
                break
            except (OSError, ValueError, KeyError):
                pass
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise DriverError('Firefox did not start its WebDriver BiDi agent')
            time.sleep(0.1)
        self.connection = _BidiConnection('ws://127.0.0.1:%d/session' % port)
        self.connection.send('session.new', {'capabilities': {'alwaysMatch': {
            'acceptInsecureCerts': True, 'unhandledPromptBehavior': {'default': 'ignore'}}}})
        return self

    def new_page(self, width=1280, height=1024, device_scale_factor=1):
        context = self.connection.send('browsingContext.getTree', {})['contexts'][0]['context']
        page = BidiPage(self.connection, context)
        page.set_viewport(width, height, device_scale_factor)
        return page

    def close(self):
        if self.connection:
            try:
                self.connection.send('browser.close', timeout=10)
            except DriverError:
                pass
            self.connection.close()
            self.connection = None
        _stop_process(self.process)
        self.process = None
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None
        if self._log:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()


class BidiPage(ActionDriver):
    """One browsing context of Firefox over WebDriver BiDi."""

    def __init__(self, connection, context):
        self.connection = connection
        self.context = context
        self.console = []        # (level, text)
        self.exceptions = []
        self.requests = []
        self._lock = threading.Lock()
        connection.on('log.entryAdded', self._entry)
        connection.on('network.beforeRequestSent', self._request)
        connection.send('session.subscribe', {'events': ['log.entryAdded', 'network.beforeRequestSent'],
                                               'contexts': [context]})

    @staticmethod
    def whole(v):
        return int(round(v))

    def _entry(self, params):
        if params.get('source', {}).get('context') not in (None, self.context):
            return
        text = params.get('text') or ''
        with self._lock:
            self.console.append((params.get('level'), text))
            if params.get('type') == 'javascript':
                self.exceptions.append(text)

    def _request(self, params):
        if params.get('context') in (None, self.context):
            self.requests.append(params['request']['url'])

    def console_errors(self):
        with self._lock:
            return [text for level, text in self.console if level == 'error']

    def console_text(self):
        with self._lock:
            return '\n'.join(text for _, text in self.console)

    def send(self, method, params=None, timeout=60):
        return self.connection.send(method, params, timeout=timeout)

    def perform(self, actions):
        self.send('input.performActions', {'context': self.context, 'actions': actions})

    def set_viewport(self, width, height, device_scale_factor=1):
        self.send('browsingContext.setViewport', {'context': self.context,
                                                  'viewport': {'width': width, 'height': height},
                                                  'devicePixelRatio': device_scale_factor})
        self.viewport = (width, height, device_scale_factor)

    def navigate(self, url, timeout=60):
        self.send('browsingContext.navigate', {'context': self.context, 'url': url, 'wait': 'complete'},
                  timeout=timeout)

    def evaluate(self, expression, timeout=60):
        result = self.send('script.evaluate', {'expression': expression, 'target': {'context': self.context},
                                               'awaitPromise': True, 'userActivation': True}, timeout=timeout)
        if result.get('type') == 'exception':
            details = result.get('exceptionDetails', {})
            raise DriverError('evaluate: %s' % details.get('text'))
        return _bidi_value(result.get('result', {}))

    def screenshot(self, path=None):
        data = base64.b64decode(self.send('browsingContext.captureScreenshot', {'context': self.context})['data'])
        if path:
            with open(path, 'wb') as f:
                f.write(data)
        return data

    def insert_text(self, text):
        raise Unsupported('WebDriver BiDi has no input method: it types keys, it does not insert text')

    def stored(self):
        found = self.evaluate(self.STORAGE)
        found['cookies'] = [c['name'] for c in self.send('storage.getCookies', {}).get('cookies', [])]
        return found


# --------------------------------------------------------------- WebKit

# Kept in the page's window from its first script on: what its console
# says as errors, and the exceptions and rejections nobody caught.
# WebKitWebDriver hands nothing of the console to its client, so the walk
# gives the page this first (a copy of the page, laid out by
# webkit_page_copy).
CONSOLE_RECORDER = '''<script>(function () {
  var kept = window.schoolmathConsoleErrors = [], uncaught = window.schoolmathUncaught = [];
  var error = console.error;
  console.error = function () {
    kept.push(Array.prototype.map.call(arguments, String).join(' '));
    return error.apply(console, arguments);
  };
  addEventListener('error', function (e) { var t = 'uncaught: ' + (e.error || e.message); kept.push(t); uncaught.push(t); });
  addEventListener('unhandledrejection', function (e) { var t = 'unhandled rejection: ' + e.reason; kept.push(t); uncaught.push(t); });
})();</script>'''


def _with_recorder(html):
    at = html.find('<head>')
    at = at + len('<head>') if at >= 0 else 0
    return html[:at] + CONSOLE_RECORDER + html[at:]


def webkit_page_copy(folder, single_file, into):
    """The page's folder and single-file page, each with the console recorder
    first in its head; the folder's other files linked."""
    copied_folder = copied_single = None
    if folder and os.path.isdir(folder):
        copied_folder = os.path.join(into, os.path.basename(os.path.normpath(folder)))
        os.makedirs(copied_folder)
        for name in os.listdir(folder):
            source = os.path.join(os.path.abspath(folder), name)
            if name.endswith('.html'):
                with open(source, encoding='utf-8') as f, \
                        open(os.path.join(copied_folder, name), 'w', encoding='utf-8') as out:
                    out.write(_with_recorder(f.read()))
            else:
                os.symlink(source, os.path.join(copied_folder, name))
    if single_file and os.path.exists(single_file):
        copied_single = os.path.join(into, os.path.basename(single_file))
        with open(single_file, encoding='utf-8') as f, open(copied_single, 'w', encoding='utf-8') as out:
            out.write(_with_recorder(f.read()))
    return copied_folder, copied_single


def _webkit_locale(lang):
    """LANG and LOCPATH for WebKitGTK, which takes its language from the C
    library's locale: Russian needs ru_RU.UTF-8, made once with localedef
    into SCHOOLMATH_LOCALES (the build's folder) where the system lacks it."""
    if not lang.lower().startswith('ru'):
        return {'LANG': 'C.UTF-8', 'LANGUAGE': ''}
    if b'ru_RU.utf8' in subprocess.run(['locale', '-a'], capture_output=True).stdout:
        return {'LANG': 'ru_RU.UTF-8'}
    folder = os.environ.get('SCHOOLMATH_LOCALES') or os.path.join(tempfile.gettempdir(), 'schoolmath-locales')
    made = os.path.join(folder, 'ru_RU.UTF-8')
    if not os.path.exists(os.path.join(made, 'LC_CTYPE')):
        os.makedirs(folder, exist_ok=True)
        partial = tempfile.mkdtemp(dir=folder)
        subprocess.run(['localedef', '-i', 'ru_RU', '-f', 'UTF-8', os.path.join(partial, 'ru_RU.UTF-8')],
                       check=True, capture_output=True)
        try:
            os.rename(os.path.join(partial, 'ru_RU.UTF-8'), made)
        except OSError:   # another run made it meanwhile
            pass
        shutil.rmtree(partial, ignore_errors=True)
    return {'LANG': 'ru_RU.UTF-8', 'LOCPATH': folder}


class WebKit:
    """WebKitGTK's MiniBrowser on the X display of DISPLAY, started by
    WebKitWebDriver, driven through Selenium's remote client. WebDriver
    classic sets no device pixel ratio: GTK's scale (GDK_SCALE, a whole
    number) gives the MiniBrowser its ratio from the start."""

    engine = 'webkit'

    def __init__(self, lang='ru', ratio=1, start_timeout=60):
        self.lang = lang
        self.ratio = ratio
        self.start_timeout = start_timeout
        self.process = None
        self.driver = None
        self._log = None

    def start(self):
        _needs_display('WebKitGTK')
        from selenium import webdriver
        from selenium.webdriver.common.options import ArgOptions

        class Options(ArgOptions):
            # WebKitWebDriver matches no capabilities Selenium's own
            # WebKitGTK options add (platform, version, overlay scroll bars).
            def to_capabilities(self):
                return {'webkitgtk:browserOptions': {
                    'binary': MINIBROWSER,
                    'args': ['--automation', '--javascript-can-access-clipboard=true']}}
        port = chromium.free_port()
        self._log = tempfile.TemporaryFile()
        env = dict(os.environ, GDK_SCALE=str(self.ratio), **_webkit_locale(self.lang))
        self.process = _start_process([WEBKIT_DRIVER, '--port=%d' % port], env, self._log)
        deadline = time.monotonic() + self.start_timeout
        while True:
            with contextlib.suppress(OSError), socket.create_connection(('127.0.0.1', port), timeout=1):
                break
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise DriverError('WebKitWebDriver did not start')
            time.sleep(0.1)
        self.driver = webdriver.Remote(command_executor='http://127.0.0.1:%d' % port, options=Options())
        self.driver.set_script_timeout(60)
        return self

    def new_page(self, width=1280, height=1024, device_scale_factor=1):
        if device_scale_factor != self.ratio:
            raise Unsupported('a device pixel ratio other than the one GDK_SCALE gave it at its start')
        page = WebDriverPage(self.driver)
        page.set_viewport(width, height)
        page.viewport = (width, height, self.ratio)
        return page

    def close(self):
        if self.driver:
            with contextlib.suppress(Exception):
                self.driver.quit()
            self.driver = None
        if self.process and self.process.poll() is None:
            self.process.terminate()
        _stop_process(self.process)
        self.process = None
        if self._log:
            self._log.close()
            self._log = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()


class WebDriverPage(ActionDriver):
    """The MiniBrowser's one page over WebDriver classic."""

    def __init__(self, driver):
        self.driver = driver

    @staticmethod
    def whole(v):
        return int(round(v))

    def perform(self, actions):
        from selenium.webdriver.remote.command import Command
        self.driver.execute(Command.W3C_ACTIONS, {'actions': actions})

    def set_viewport(self, width, height, device_scale_factor=1):
        """The window sized so that its page has width x height CSS pixels
        (the MiniBrowser's tool bar above it)."""
        for _ in range(3):
            inner = self.driver.execute_script('return [innerWidth, innerHeight]')
            size = self.driver.get_window_size()
            if inner == [width, height]:
                break
            self.driver.set_window_size(size['width'] + width - inner[0], size['height'] + height - inner[1])
            time.sleep(0.3)
        self.viewport = (width, height, 1)

    def navigate(self, url, timeout=60):
        self.driver.set_page_load_timeout(timeout)
        self.driver.get(url)

    def evaluate(self, expression, timeout=60):
        from selenium.common.exceptions import WebDriverException
        try:
            answer = self.driver.execute_async_script(
                'var done = arguments[arguments.length - 1];'
                'try { Promise.resolve((0, eval)(arguments[0])).then('
                '  function (v) { done({value: v === undefined ? null : v}); },'
                '  function (e) { done({error: String(e)}); }); }'
                'catch (e) { done({error: String(e)}); }', expression)
        except WebDriverException as e:
            raise DriverError('evaluate: %s' % e.msg) from None
        if answer is None:
            return None
        if 'error' in answer:
            raise DriverError('evaluate: %s' % answer['error'])
        return answer.get('value')

    def screenshot(self, path=None):
        data = self.driver.get_screenshot_as_png()
        if path:
            with open(path, 'wb') as f:
                f.write(data)
        return data

    def insert_text(self, text):
        raise Unsupported('WebDriver classic has no input method: it types keys, it does not insert text')

    def _recorded(self, name):
        return self.evaluate('window.%s ? window.%s.slice() : ["no console recorder in the page"]' % (name, name))

    def console_errors(self):
        return self._recorded('schoolmathConsoleErrors')

    @property
    def exceptions(self):
        return self._recorded('schoolmathUncaught')

    @property
    def requests(self):
        # WebDriver classic has no network log: the page's own account of
        # what it loaded.
        return self.evaluate("performance.getEntries().filter(e => e.entryType === 'navigation' ||"
                             " e.entryType === 'resource').map(e => e.name)")

    def stored(self):
        found = self.evaluate(self.STORAGE)
        found['cookies'] = [c['name'] for c in self.driver.get_cookies()]
        return found


def browser(engine, lang='ru', ratio=1):
    """The engine's browser (not started: a context manager) for pages of
    that device pixel ratio."""
    if engine == 'chromium':
        return ChromiumBrowser(lang=lang)
    if engine == 'firefox':
        return Firefox(lang=lang, ratio=ratio)
    if engine == 'webkit':
        return WebKit(lang=lang, ratio=ratio)
    raise ValueError('no such engine: %s' % engine)
