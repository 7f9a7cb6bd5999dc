#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's files from the templates in packaging/web/ (scripts/build-web.sh).

  make-pages.py folder TEMPLATE OUT VERSION
      index.html of the folder: the program from schoolmath.js and
      schoolmath.wasm beside it (its WebAssembly compiled while it
      downloads), the icons, the manifest and the service worker.
  make-pages.py single TEMPLATE OUT VERSION PROGRAM_JS ICON_PNG NOTICE_TXT
      the single-file page: the program's self-contained .js (its
      WebAssembly inline) and the icon inside the page, which then opens from
      file:// without a server; the notice (the licences and where the
      source is) at its top, as the page travels without the folder.
  make-pages.py worker TEMPLATE OUT VERSION FOLDER
      the service worker, listing every file of the folder it keeps.
"""

import base64
import hashlib
import json
import os
import sys


def read(path):
    with open(path, encoding='utf-8') as file:
        return file.read()


def write(path, text):
    with open(path, 'w', encoding='utf-8') as file:
        file.write(text)


def fill(template, **values):
    for key, value in values.items():
        marker = '@%s@' % key
        if marker not in template:
            sys.exit('make-pages.py: %s not in the template' % marker)
        template = template.replace(marker, value)
    return template


def replace_marker(page, name, text):
    marker = '<!-- schoolmath: %s -->' % name
    if page.count(marker) != 1:
        sys.exit('make-pages.py: the template needs one %s' % marker)
    return page.replace(marker, text)


FOLDER_HEAD = '''<link rel="icon" type="image/png" sizes="32x32" href="icons/hand_32.png">
<link rel="icon" type="image/svg+xml" href="icons/hand.svg">
<link rel="apple-touch-icon" href="icons/hand_192.png">
<link rel="manifest" href="manifest.webmanifest">
<meta name="theme-color" content="#0a246a">
<script>
  // The program's WebAssembly, fetched and compiled as it arrives from the
  // first moment, while the rest of the page and the program's .js load.
  window.schoolmathCompiled = (function () {
    if (typeof WebAssembly !== "object" || typeof fetch !== "function")
      return null;
    function fetched() {
      return fetch("schoolmath.wasm", {credentials: "same-origin"}).then(function (response) {
        if (!response.ok)
          throw new Error("schoolmath.wasm: " + response.status + " " + response.statusText);
        return response;
      });
    }
    function whole() {
      return fetched().then(function (response) { return response.arrayBuffer(); })
                      .then(function (bytes) { return WebAssembly.compile(bytes); });
    }
    if (typeof WebAssembly.compileStreaming !== "function")
      return whole();
    // Streaming needs the server to send the file as application/wasm;
    // served otherwise, it is compiled once whole.
    return WebAssembly.compileStreaming(fetched()).catch(whole);
  })();
  if (window.schoolmathCompiled)
    window.schoolmathCompiled.catch(function () {});  // reported when the program asks for it

  // Installing the page as an app needs HTTPS or localhost. The worker is
  // registered once the start is over: after the program's first frame and
  // what the program does right after it (the screen readers' tree, the
  // frames that follow), when the page is next idle. Its install reads the
  // page's files again, from the browser's cache, and writes them into its
  // own: none of that then competes with the start.
  window.schoolmathRunning = function () {
    if (!("serviceWorker" in navigator && window.isSecureContext && location.protocol !== "file:"))
      return;
    function registerNow() {
      navigator.serviceWorker.register("service-worker.js").catch(function () {});
    }
    function register() {
      var settle = 2000;   // ms after the first frame
      setTimeout(function () {
        if (typeof requestIdleCallback === "function")
          requestIdleCallback(registerNow, {timeout: 5000});
        else
          registerNow();
      }, settle);
    }
    var mark = "schoolmath-first-frame";
    if (typeof PerformanceObserver !== "function" || performance.getEntriesByName(mark).length) {
      register();
      return;
    }
    var observer = new PerformanceObserver(function (list) {
      if (list.getEntriesByName(mark).length) {
        observer.disconnect();
        register();
      }
    });
    observer.observe({type: "mark"});
  };
</script>'''


def folder_page(template, out, version):
    page = fill(read(template), VERSION=version, ICON='icons/hand_64.png')
    page = replace_marker(page, 'head', FOLDER_HEAD)
    page = replace_marker(page, 'program', '<script src="schoolmath.js" defer></script>')
    write(out, page)


def single_page(template, out, version, program_js, icon_png, notice_txt):
    with open(icon_png, 'rb') as file:
        icon = 'data:image/png;base64,' + base64.b64encode(file.read()).decode('ascii')
    program = read(program_js)
    # Inside a <script> element only "</script" would end it early.
    if '</script' in program.lower():
        program = program.replace('</script', '<\\/script').replace('</SCRIPT', '<\\/SCRIPT')
    page = fill(read(template), VERSION=version, ICON=icon)
    page = replace_marker(page, 'head', '<link rel="icon" type="image/png" href="%s">' % icon)
    page = replace_marker(page, 'program', '<script>\n%s\n</script>' % program)
    # An HTML comment holds anything but "--".
    notice = read(notice_txt).replace('--', '\u2010\u2010')
    page = page.replace('<!doctype html>\n', '<!doctype html>\n<!--\n%s-->\n' % notice, 1)
    write(out, page)


def worker(template, out, version, folder):
    files = []
    for root, _, names in os.walk(folder):
        for name in sorted(names):
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).replace(os.sep, '/')
            # The worker itself, and the texts that are not part of the page.
            if relative == 'service-worker.js' or relative.startswith('licenses/') or relative in ('README.txt', 'SOURCES.txt'):
                continue
            with open(path, 'rb') as file:
                digest = hashlib.sha256(file.read()).hexdigest()[:16]
            files.append({'name': relative, 'sha256': digest})
    files.sort(key=lambda file: file['name'])
    listing = json.dumps(files, indent=2, ensure_ascii=False)
    write(out, fill(read(template), VERSION=version, FILES=listing))


def main(argv):
    if len(argv) == 5 and argv[1] == 'folder':
        folder_page(*argv[2:])
    elif len(argv) == 8 and argv[1] == 'single':
        single_page(*argv[2:])
    elif len(argv) == 6 and argv[1] == 'worker':
        worker(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
