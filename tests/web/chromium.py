# SPDX-License-Identifier: GPL-3.0-or-later
"""Driving Debian's Chromium over the DevTools protocol.

One module for everything that runs the program or its tests in a browser:

- StaticServer: a threaded HTTP server on 127.0.0.1 (a free port, or a given
  one so that a restarted server keeps the page's origin), serving folders
  under URL prefixes with the MIME types a Qt page needs (application/wasm
  among them) and keeping a list of the requests it answered.
- Chromium: Debian's chromium, headless (or on a given X display), with a
  throw-away profile removed on close; one DevTools connection to the browser,
  pages attached to it as flat sessions.
- Page: commands and events of one tab: navigate, evaluate, console capture,
  screenshots, mouse, key and touch dispatch, an on-screen keyboard's input
  (insertion, composition, its Backspace and Enter), viewport, emulated
  devices (screen, orientation, user agent), language.

    with StaticServer({'/': folder}) as server, Chromium() as browser:
        page = browser.new_page()
        page.navigate(server.url('/index.html'))
        page.wait_for('document.querySelector("#qtcanvas") !== null')
        page.click(200, 150)
        page.screenshot('prompt.png')

Needs python3-websocket (Debian's package) and chromium.
"""

import base64
import collections
import functools
import http.server
import json
import os
import queue
import shutil
import signal
import socket
import sys
import subprocess
import tempfile
import threading
import time
import traceback
import urllib.parse

import websocket

CHROMIUM = os.environ.get('SCHOOLMATH_CHROMIUM', '/usr/bin/chromium')

MIME_TYPES = {
    '.wasm': 'application/wasm',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.html': 'text/html; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.txt': 'text/plain; charset=utf-8',
    '.tsv': 'text/tab-separated-values; charset=utf-8',
    '.css': 'text/css',
    '.zip': 'application/zip',
}


class DevToolsError(RuntimeError):
    """A command the browser answered with an error, or did not answer."""


# ---------------------------------------------------------------- the server

class _Handler(http.server.SimpleHTTPRequestHandler):
    # Filled in per server (functools.partial): server_state has the routes,
    # the extra headers and the request log.
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **MIME_TYPES)
    protocol_version = 'HTTP/1.1'

    def __init__(self, *args, server_state, **kwargs):
        self.state = server_state
        super().__init__(*args, directory=server_state.default_root, **kwargs)

    def translate_path(self, path):
        path = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
        for prefix, folder in self.state.routes:
            if path == prefix.rstrip('/') or path.startswith(prefix):
                rest = path[len(prefix):] if path.startswith(prefix) else ''
                parts = [p for p in rest.split('/') if p not in ('', '.', '..')]
                target = os.path.join(folder, *parts)
                if path.endswith('/'):
                    target = os.path.join(target, '')
                return target
        return os.path.join(self.state.default_root, 'no-such-file')

    def end_headers(self):
        for name, value in self.state.headers.items():
            self.send_header(name, value)
        super().end_headers()

    def log_request(self, code='-', size='-'):
        with self.state.lock:
            self.state.requests.append((self.command, self.path, int(code) if str(code).isdigit() else code))

    def log_message(self, format, *args):
        if self.state.verbose:
            super().log_message(format, *args)


class _ServerState:
    def __init__(self, routes, headers, verbose):
        # Longest prefix first, so that '/tests/' wins over '/'.
        self.routes = sorted(((p if p.endswith('/') else p + '/', os.path.abspath(f))
                              for p, f in routes.items()), key=lambda r: -len(r[0]))
        self.default_root = self.routes[-1][1] if self.routes else os.getcwd()
        self.headers = dict(headers or {})
        self.requests = []
        self.lock = threading.Lock()
        self.verbose = verbose


class StaticServer:
    """Serves folders on 127.0.0.1: routes maps a URL prefix to a folder.

    A folder given alone is served at '/'. port=None takes a free port; a
    server stopped and started again keeps its port (the page's origin, and
    with it a service worker's cache, stays the same).
    """

    def __init__(self, routes, port=None, headers=None, verbose=False):
        if isinstance(routes, (str, os.PathLike)):
            routes = {'/': os.fspath(routes)}
        self._state = _ServerState(routes, headers, verbose)
        self.port = port
        self._httpd = None
        self._thread = None

    def start(self):
        handler = functools.partial(_Handler, server_state=self._state)

        class Server(http.server.ThreadingHTTPServer):
            allow_reuse_address = True
            daemon_threads = True

            def handle_error(self, request, client_address):
                # A browser closed while a file was on its way: nothing to report.
                if not isinstance(sys.exc_info()[1], ConnectionError):
                    super().handle_error(request, client_address)
        self._httpd = Server(('127.0.0.1', self.port or 0), handler)
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, name='static-server', daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._httpd:
            self._httpd.shutdown()
            self._httpd.server_close()
            self._thread.join()
            self._httpd = None

    @property
    def running(self):
        return self._httpd is not None

    @property
    def origin(self):
        return 'http://127.0.0.1:%d' % self.port

    def url(self, path='/'):
        return self.origin + (path if path.startswith('/') else '/' + path)

    @property
    def requests(self):
        """(method, path, status) of every request answered so far."""
        with self._state.lock:
            return list(self._state.requests)

    def clear_requests(self):
        with self._state.lock:
            self._state.requests.clear()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


# --------------------------------------------------------------- the browser


def walk_page_and_choice(parser, args, chosen, known, what='case'):
    """What a walk script checks of its arguments before it starts: the page's
    folder (exit 77, skipped, with --skip-without-page where it has not been
    laid out) and the names chosen among the known ones. Returns 77 to skip,
    else the names to walk, in order."""
    if not args.page or not os.path.exists(os.path.join(args.page, 'index.html')):
        if args.skip_without_page:
            print('SKIP: no page in %s: scripts/build-web.sh lays it out' % args.page)
            return 77
        parser.error('--page must name a folder with index.html')
    names = chosen or list(known)
    unknown = [n for n in names if n not in known]
    if unknown:
        parser.error('no such %s: %s' % (what, ', '.join(unknown)))
    return names

class _Connection:
    """One DevTools WebSocket: commands answered by id, events by session."""

    def __init__(self, url):
        # Chromium refuses DevTools connections that carry an Origin header.
        self._ws = websocket.create_connection(url, suppress_origin=True, timeout=None,
                                               enable_multithread=True)
        self._next_id = 0
        self._lock = threading.Lock()
        self._pending = {}
        self._listeners = collections.defaultdict(list)   # session -> [queue]
        self._handlers = collections.defaultdict(list)    # (session, method) -> [callable]
        self.closed = threading.Event()
        self._reader = threading.Thread(target=self._read, name='devtools', daemon=True)
        self._reader.start()

    def _read(self):
        try:
            while True:
                message = json.loads(self._ws.recv())
                if 'id' in message:
                    with self._lock:
                        slot = self._pending.pop(message['id'], None)
                    if slot:
                        slot.put(message)
                    continue
                session = message.get('sessionId')
                for handler in list(self._handlers.get((session, message['method']), ())):
                    try:
                        handler(message.get('params', {}))
                    except Exception:  # a caller's fault must not end the connection
                        traceback.print_exc()
                for q in list(self._listeners.get(session, ())):
                    q.put(message)
        except (websocket.WebSocketException, OSError, ValueError):
            pass
        finally:
            self.closed.set()
            with self._lock:
                for slot in self._pending.values():
                    slot.put({'error': {'message': 'DevTools connection closed'}})
                self._pending.clear()

    def send(self, method, params=None, session=None, timeout=60):
        slot = queue.Queue(maxsize=1)
        with self._lock:
            if self.closed.is_set():
                raise DevToolsError('%s: DevTools connection closed' % method)
            self._next_id += 1
            ident = self._next_id
            self._pending[ident] = slot
        message = {'id': ident, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        self._ws.send(json.dumps(message))
        try:
            answer = slot.get(timeout=timeout)
        except queue.Empty:
            with self._lock:
                self._pending.pop(ident, None)
            raise DevToolsError('%s: no answer in %s s' % (method, timeout)) from None
        if 'error' in answer:
            raise DevToolsError('%s: %s' % (method, answer['error'].get('message', answer['error'])))
        return answer.get('result', {})

    def listen(self, session):
        q = queue.Queue()
        self._listeners[session].append(q)
        return q

    def on(self, session, method, handler):
        self._handlers[(session, method)].append(handler)

    def close(self):
        try:
            self._ws.close()
        except (websocket.WebSocketException, OSError):
            pass
        self._reader.join(timeout=5)


def _end_with_parent():
    # The browser ends with the process that started it, even when that one
    # is killed (ctest's time limit) and cannot close it.
    try:
        import ctypes
        PR_SET_PDEATHSIG = 1
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


class Chromium:
    """Debian's chromium with a throw-away profile and a DevTools connection.

    headless: True for --headless=new; False to show the windows on display
    (an X display such as ':99', else $DISPLAY). lang: the browser's language
    (--lang and Accept-Language), e.g. 'ru' or 'en-US'. args: more switches
    (e.g. '--disable-webgl'). profile: a folder to keep between runs (a return
    visit); by default a fresh one, removed on close.
    """

    def __init__(self, headless=True, display=None, lang=None, args=(), profile=None,
                 window_size=(1280, 1024), start_timeout=30):
        self.headless = headless
        self.display = display
        self.lang = lang
        self.args = list(args)
        self.window_size = window_size
        self.start_timeout = start_timeout
        self._own_profile = profile is None
        self.profile = profile
        self.process = None
        self.connection = None
        self.pages = []
        self._stderr = None

    # The switches that keep a test browser quiet and alike between runs.
    QUIET = [
        '--no-first-run', '--no-default-browser-check', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--disable-default-apps',
        '--disable-extensions', '--disable-breakpad', '--disable-crash-reporter',
        '--metrics-recording-only', '--password-store=basic', '--use-mock-keychain',
        '--disable-features=Translate,MediaRouter,OptimizationHints,AutofillServerCommunication',
        '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
        '--disable-backgrounding-occluded-windows', '--disable-ipc-flooding-protection',
        '--disable-dev-shm-usage', '--mute-audio', '--hide-scrollbars',
    ]
    # Chromium's sandbox will not start as root; a user keeps it.
    if hasattr(os, 'geteuid') and os.geteuid() == 0:
        QUIET.append('--no-sandbox')

    def start(self):
        if self._own_profile:
            self.profile = tempfile.mkdtemp(prefix='schoolmath-chromium-')
        else:
            os.makedirs(self.profile, exist_ok=True)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        if os.path.exists(port_file):
            os.unlink(port_file)
        command = [CHROMIUM, '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                   '--window-size=%d,%d' % self.window_size] + self.QUIET
        env = dict(os.environ)
        if self.headless:
            command.append('--headless=new')
        elif self.display:
            env['DISPLAY'] = self.display
        if self.lang:
            command.append('--lang=' + self.lang)
            command.append('--accept-lang=' + self.lang)
            env['LANGUAGE'] = self.lang.replace('-', '_')
        command += self.args
        command.append('about:blank')
        self._stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr, env=env, start_new_session=True,
                                        preexec_fn=_end_with_parent)
        deadline = time.monotonic() + self.start_timeout
        while True:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    lines = f.read().split('\n')
                if len(lines) >= 2 and lines[1]:
                    break
            if self.process.poll() is not None:
                raise DevToolsError('chromium ended at start (%s): %s' % (self.process.returncode, self.stderr()))
            if time.monotonic() > deadline:
                self.close()
                raise DevToolsError('chromium gave no DevTools port in %s s' % self.start_timeout)
            time.sleep(0.05)
        self.devtools_port = int(lines[0])
        self.connection = _Connection('ws://127.0.0.1:%d%s' % (self.devtools_port, lines[1].strip()))
        return self

    def stderr(self):
        """What chromium wrote to its standard error so far."""
        if not self._stderr:
            return ''
        self._stderr.seek(0)
        return self._stderr.read().decode('utf-8', 'replace')

    def send(self, method, params=None, timeout=60):
        """A browser-level command (Browser.*, Target.*, Storage.*)."""
        return self.connection.send(method, params, timeout=timeout)

    def new_page(self, url='about:blank', width=None, height=None, device_scale_factor=None):
        """A new tab, attached; with width/height, its viewport set to that size."""
        target = self.send('Target.createTarget', {'url': 'about:blank'})['targetId']
        session = self.send('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        page = Page(self, target, session)
        if width and height:
            page.set_viewport(width, height, device_scale_factor or 1)
        elif device_scale_factor:
            page.set_viewport(self.window_size[0], self.window_size[1], device_scale_factor)
        if url != 'about:blank':
            page.navigate(url)
        self.pages.append(page)
        return page

    def close(self):
        if self.connection:
            try:
                self.connection.send('Browser.close', timeout=5)
            except DevToolsError:
                pass
            self.connection.close()
            self.connection = None
        if self.process:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            if self.process.poll() is None:
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.process.wait()
            else:
                # Helpers left behind by a browser that ended on its own.
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    pass
            self.process = None
        if self._own_profile and self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)
            self.profile = None
        if self._stderr:
            self._stderr.close()
            self._stderr = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()


# ------------------------------------------------------------------ the page

# Modifier bits of Input.dispatchKeyEvent / dispatchMouseEvent.
ALT, CTRL, META, SHIFT = 1, 2, 4, 8

# key -> (code, windowsVirtualKeyCode, text) for keys without text of their own.
_KEYS = {
    'Enter': ('Enter', 13, '\r'), 'Return': ('Enter', 13, '\r'), 'Tab': ('Tab', 9, ''),
    'Escape': ('Escape', 27, ''), 'Backspace': ('Backspace', 8, ''), 'Delete': ('Delete', 46, ''),
    ' ': ('Space', 32, ' '), 'Space': ('Space', 32, ' '),
    'ArrowLeft': ('ArrowLeft', 37, ''), 'ArrowUp': ('ArrowUp', 38, ''),
    'ArrowRight': ('ArrowRight', 39, ''), 'ArrowDown': ('ArrowDown', 40, ''),
    'Home': ('Home', 36, ''), 'End': ('End', 35, ''), 'PageUp': ('PageUp', 33, ''),
    'PageDown': ('PageDown', 34, ''), 'Insert': ('Insert', 45, ''),
    'Alt': ('AltLeft', 18, ''), 'Control': ('ControlLeft', 17, ''), 'Shift': ('ShiftLeft', 16, ''),
    'Meta': ('MetaLeft', 91, ''),
}
for _n in range(1, 13):
    _KEYS['F%d' % _n] = ('F%d' % _n, 111 + _n, '')


def _key_fields(key):
    """code, virtual key code and text of one key name or character."""
    if key in _KEYS:
        return _KEYS[key]
    if len(key) == 1:
        c = key
        if c.isascii() and c.isalpha():
            return ('Key' + c.upper(), ord(c.upper()), c)
        if c.isdigit():
            return ('Digit' + c, ord(c), c)
        punctuation = {'-': ('Minus', 189), '=': ('Equal', 187), ',': ('Comma', 188),
                       '.': ('Period', 190), '/': ('Slash', 191), '\\': ('Backslash', 220),
                       ';': ('Semicolon', 186), "'": ('Quote', 222), '[': ('BracketLeft', 219),
                       ']': ('BracketRight', 221), '`': ('Backquote', 192), '+': ('Equal', 187),
                       '*': ('Digit8', 56)}
        code, vk = punctuation.get(c, ('', 0))
        return (code, vk, c)
    raise ValueError('unknown key %r' % key)


def wait_until_truthy(evaluate, expression, timeout, interval, failure):
    """Evaluates a JavaScript expression until it is truthy and returns its
    value; an evaluation that raises `failure` counts as not yet."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = evaluate(expression)
        except failure:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError('%s did not hold in %s s' % (expression, timeout))
        time.sleep(interval)


class Page:
    """One tab: its DevTools session, console and events."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.connection = browser.connection
        self.console = []          # (type, text) in the order the page wrote them
        self.exceptions = []       # texts of uncaught exceptions
        self.requests = []         # URLs the page asked for (Network.requestWillBeSent)
        self._console_lock = threading.Condition()
        self._on_console = []
        self._events = self.connection.listen(session)
        self.connection.on(session, 'Runtime.consoleAPICalled', self._console_called)
        self.connection.on(session, 'Runtime.exceptionThrown', self._exception_thrown)
        self.connection.on(session, 'Network.requestWillBeSent', self._request_sent)
        self.send('Page.enable')
        self.send('Runtime.enable')

    def send(self, method, params=None, timeout=60):
        return self.connection.send(method, params, session=self.session, timeout=timeout)

    # -- console and events

    def _console_called(self, params):
        parts = []
        for arg in params.get('args', ()):
            if 'value' in arg:
                value = arg['value']
                parts.append(value if isinstance(value, str) else json.dumps(value))
            else:
                parts.append(arg.get('description', arg.get('type', '')))
        entry = (params.get('type', 'log'), ' '.join(parts))
        with self._console_lock:
            self.console.append(entry)
            self._console_lock.notify_all()
        for callback in list(self._on_console):
            callback(*entry)

    def _exception_thrown(self, params):
        details = params.get('exceptionDetails', {})
        exception = details.get('exception', {})
        text = exception.get('description') or details.get('text', '')
        with self._console_lock:
            self.exceptions.append(text)
            self._console_lock.notify_all()

    def _request_sent(self, params):
        self.requests.append(params['request']['url'])

    def on_console(self, callback):
        """callback(type, text) for every console message from now on."""
        self._on_console.append(callback)

    def console_text(self):
        with self._console_lock:
            return '\n'.join(text for _, text in self.console)

    def wait_console(self, predicate, timeout=30):
        """Waits until predicate(text) holds for a console message; returns it."""
        deadline = time.monotonic() + timeout
        seen = 0
        with self._console_lock:
            while True:
                for _, text in self.console[seen:]:
                    if predicate(text):
                        return text
                seen = len(self.console)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError('no such console message in %s s' % timeout)
                self._console_lock.wait(left)

    def wait_event(self, method, predicate=None, timeout=30):
        """The params of the next event named method (for which predicate holds)."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError('no %s in %s s' % (method, timeout))
            try:
                message = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if message.get('method') == method and (predicate is None or predicate(message.get('params', {}))):
                return message.get('params', {})

    def wait_first(self, methods, timeout=30):
        """(method, params) of the next event named one of methods, None after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                message = self._events.get(timeout=left)
            except queue.Empty:
                continue
            if message.get('method') in methods:
                return message['method'], message.get('params', {})

    def drain_events(self):
        while True:
            try:
                self._events.get_nowait()
            except queue.Empty:
                return

    def record_network(self):
        """Keeps the URL of every request the page makes in self.requests."""
        self.send('Network.enable')

    # -- navigation and script

    def navigate(self, url, wait='load', timeout=60):
        """Opens url; waits for the load event (wait='load'), or not (None)."""
        self.drain_events()
        result = self.send('Page.navigate', {'url': url}, timeout=timeout)
        if result.get('errorText'):
            raise DevToolsError('navigate %s: %s' % (url, result['errorText']))
        if wait == 'load':
            self.wait_event('Page.loadEventFired', timeout=timeout)
        return result

    def reload(self, ignore_cache=False, timeout=60):
        self.drain_events()
        self.send('Page.reload', {'ignoreCache': ignore_cache})
        self.wait_event('Page.loadEventFired', timeout=timeout)

    def evaluate(self, expression, await_promise=True, timeout=60):
        """The value of a JavaScript expression (a promise is awaited)."""
        result = self.send('Runtime.evaluate', {
            'expression': expression, 'returnByValue': True, 'awaitPromise': await_promise,
            'userGesture': True}, timeout=timeout)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise DevToolsError('evaluate: %s' % (details.get('exception', {}).get('description')
                                                  or details.get('text')))
        return result.get('result', {}).get('value')

    def wait_for(self, expression, timeout=30, interval=0.05):
        """Waits until a JavaScript expression is truthy; returns its value."""
        return wait_until_truthy(self.evaluate, expression, timeout, interval, DevToolsError)

    def add_script_on_load(self, source):
        """JavaScript run in every document before its own scripts."""
        return self.send('Page.addScriptToEvaluateOnNewDocument', {'source': source})['identifier']

    # -- the page's size, scale and language

    def set_viewport(self, width, height, device_scale_factor=1, mobile=False):
        self.send('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': device_scale_factor,
            'mobile': mobile})
        self.viewport = (width, height, device_scale_factor)

    def set_locale(self, locale):
        """The page's language (navigator.language, Intl) as a browser set to it."""
        self.send('Emulation.setLocaleOverride', {'locale': locale})
        self.send('Network.setUserAgentOverride', {
            'userAgent': self.evaluate('navigator.userAgent'), 'acceptLanguage': locale})

    def enable_touch(self, points=5):
        self.send('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': points})

    def emulate_device(self, width, height, device_scale_factor, mobile=True):
        """A phone's or a tablet's screen, held as its size says (portrait where
        it is higher than wide): the viewport, the screen and its orientation.
        Called again with the sizes swapped, it turns the device, as a
        turn of the hand does (resize and orientationchange events)."""
        portrait = height > width
        self.send('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': device_scale_factor,
            'mobile': mobile, 'screenWidth': width, 'screenHeight': height,
            'screenOrientation': {'type': 'portraitPrimary' if portrait else 'landscapePrimary',
                                  'angle': 0 if portrait else 90}})
        self.viewport = (width, height, device_scale_factor)

    def set_user_agent(self, user_agent, platform, metadata=None, accept_language=None):
        """The browser a page believes it runs in: the user agent string,
        navigator.platform (which Qt reads) and the client hints
        (navigator.userAgentData; None for a browser that sends none)."""
        params = {'userAgent': user_agent, 'platform': platform}
        if metadata:
            params['userAgentMetadata'] = metadata
        if accept_language:
            params['acceptLanguage'] = accept_language
        self.send('Emulation.setUserAgentOverride', params)

    # -- screenshots

    def screenshot(self, path=None, clip=None):
        """A PNG of the page (clip: x, y, width, height in CSS pixels); written to path."""
        params = {'format': 'png'}
        if clip:
            x, y, w, h = clip
            params['clip'] = {'x': x, 'y': y, 'width': w, 'height': h, 'scale': 1}
        data = base64.b64decode(self.send('Page.captureScreenshot', params)['data'])
        if path:
            with open(path, 'wb') as f:
                f.write(data)
        return data

    # -- mouse

    def mouse(self, kind, x, y, button='left', buttons=None, click_count=1, modifiers=0):
        if buttons is None:
            buttons = 1 if kind == 'mousePressed' else 0
        self.send('Input.dispatchMouseEvent', {
            'type': kind, 'x': x, 'y': y,
            'button': button if kind != 'mouseMoved' or buttons else 'none',
            'buttons': buttons, 'clickCount': click_count, 'modifiers': modifiers})

    def move(self, x, y):
        self.mouse('mouseMoved', x, y)

    def click(self, x, y, button='left', click_count=1, modifiers=0, hold=0.02):
        """A move to (x, y), press and release: a real click in CSS pixels."""
        self.mouse('mouseMoved', x, y, modifiers=modifiers)
        for n in range(1, click_count + 1):
            self.mouse('mousePressed', x, y, button, 1, n, modifiers)
            time.sleep(hold)
            self.mouse('mouseReleased', x, y, button, 0, n, modifiers)
            if n < click_count:
                time.sleep(0.05)

    def double_click(self, x, y):
        self.click(x, y, click_count=2)

    def drag(self, x0, y0, x1, y1, steps=10):
        self.mouse('mouseMoved', x0, y0)
        self.mouse('mousePressed', x0, y0, buttons=1)
        for i in range(1, steps + 1):
            self.mouse('mouseMoved', x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons=1)
        self.mouse('mouseReleased', x1, y1, buttons=0)

    # -- touch

    def tap(self, x, y, hold=0.05, at=None):
        """One finger down and up at (x, y). at: the time the finger comes
        down (time.time()), which the events carry as the touch screen's
        own; without it, the time each event is sent."""
        point = [{'x': x, 'y': y, 'id': 0, 'radiusX': 1, 'radiusY': 1, 'force': 1}]
        stamp = (lambda later: {'timestamp': at + later}) if at is not None else (lambda later: {})
        self.send('Input.dispatchTouchEvent', dict({'type': 'touchStart', 'touchPoints': point}, **stamp(0)))
        time.sleep(hold)
        self.send('Input.dispatchTouchEvent', dict({'type': 'touchEnd', 'touchPoints': []}, **stamp(hold)))

    def double_tap(self, x, y, gap=0.1, hold=0.05):
        """Two taps at (x, y), the second `gap` seconds after the first
        finger lifts, by the touch screen's times: however long the page
        takes over the first, the second comes as soon after it as a
        finger's does."""
        at = time.time()
        self.tap(x, y, hold, at)
        time.sleep(gap)
        self.tap(x, y, hold, at + hold + gap)

    # -- keyboard

    def key(self, key, modifiers=0):
        """Press and release of one key ('Tab', 'Enter', 'a', 'F4', ' '), with modifier bits."""
        code, vk, text = _key_fields(key)
        if modifiers & (CTRL | ALT | META):
            text = ''
        if modifiers & SHIFT and text and text.isalpha():
            text = text.upper()
        name = {'Return': 'Enter', 'Space': ' '}.get(key, key)
        down = {'type': 'keyDown' if text else 'rawKeyDown', 'key': name, 'code': code,
                'windowsVirtualKeyCode': vk, 'nativeVirtualKeyCode': vk, 'modifiers': modifiers}
        if text:
            down['text'] = text
            down['unmodifiedText'] = text
        self.send('Input.dispatchKeyEvent', down)
        self.send('Input.dispatchKeyEvent', {
            'type': 'keyUp', 'key': name, 'code': code, 'windowsVirtualKeyCode': vk,
            'nativeVirtualKeyCode': vk, 'modifiers': modifiers})

    def chord(self, modifiers, key):
        """A key with modifiers held, each modifier pressed and released as a user does."""
        held = [(bit, name) for bit, name in ((CTRL, 'Control'), (ALT, 'Alt'), (SHIFT, 'Shift'),
                                              (META, 'Meta')) if modifiers & bit]
        state = 0
        for bit, name in held:
            state |= bit
            code, vk, _ = _KEYS[name]
            self.send('Input.dispatchKeyEvent', {'type': 'rawKeyDown', 'key': name, 'code': code,
                                                 'windowsVirtualKeyCode': vk, 'modifiers': state})
        self.key(key, modifiers)
        for bit, name in reversed(held):
            state &= ~bit
            code, vk, _ = _KEYS[name]
            self.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': name, 'code': code,
                                                 'windowsVirtualKeyCode': vk, 'modifiers': state})

    def type_text(self, text, delay=0.0):
        """Each character as a key press (letters, digits, punctuation, Cyrillic)."""
        for c in text:
            self.key(c)
            if delay:
                time.sleep(delay)

    def insert_text(self, text):
        """Text as an input method gives it (no key events)."""
        self.send('Input.insertText', {'text': text})

    def compose(self, text, commit=True):
        """Text as an input method composes it: the composition grows a
        character at a time (compositionupdate), then is committed whole
        (compositionend), as a phone's keyboard with word suggestions sends
        a word. The protocol has no commit of its own: text inserted while
        a composition stands replaces and commits it."""
        for n in range(1, len(text) + 1):
            self.send('Input.imeSetComposition', {'text': text[:n], 'selectionStart': n, 'selectionEnd': n})
        if commit:
            self.insert_text(text)

    # What an on-screen keyboard sends for its keys without text: a key
    # event whose key code is 229 ("being composed"), the key's name where
    # the keyboard gives one, and the editing the key does (Backspace
    # deletes through an editing command, not through its key code).
    _SOFT_KEYS = {
        'Backspace': ('Unidentified', '', ['deleteBackward']),
        'Enter': ('Enter', '\r', []),
    }

    def soft_key(self, key):
        """Backspace or Enter as an on-screen keyboard sends it (key code 229)."""
        name, text, commands = self._SOFT_KEYS[key]
        down = {'type': 'keyDown' if text else 'rawKeyDown', 'key': name, 'windowsVirtualKeyCode': 229,
                'nativeVirtualKeyCode': 229}
        if text:
            down['text'] = down['unmodifiedText'] = text
        if commands:
            down['commands'] = commands
        self.send('Input.dispatchKeyEvent', down)
        self.send('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': name, 'windowsVirtualKeyCode': 229,
                                             'nativeVirtualKeyCode': 229})

    def ime_key(self, key):
        """A key as an on-screen keyboard sends it: named, with key code 229."""
        code = _key_fields(key)[0]
        for kind in ('rawKeyDown', 'keyUp'):
            self.send('Input.dispatchKeyEvent', {'type': kind, 'key': key, 'code': code,
                                                 'windowsVirtualKeyCode': 229, 'nativeVirtualKeyCode': 229})

    # -- what the page keeps

    def stored(self):
        """What the page's origin keeps: cookies, local and session storage, IndexedDB names."""
        cookies = self.send('Network.getCookies').get('cookies', [])
        found = self.evaluate('''(async () => ({
            local: Object.keys(localStorage),
            session: Object.keys(sessionStorage),
            indexedDB: indexedDB.databases ? (await indexedDB.databases()).map(d => d.name) : [],
        }))()''')
        found['cookies'] = [c['name'] for c in cookies]
        return found

    def close(self):
        try:
            self.browser.send('Target.closeTarget', {'targetId': self.target}, timeout=10)
        except DevToolsError:
            pass
        if self in self.browser.pages:
            self.browser.pages.remove(self)
