#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's files from the templates in packaging/web/ (scripts/build-web.sh).

  make-pages.py folder TEMPLATE OUT VERSION
      index.html of the folder: the program from schoolmath.js and
      schoolmath.wasm beside it (its WebAssembly compiled while it
      downloads), the icons, the manifest and the service worker.
  make-pages.py single TEMPLATE OUT VERSION PROGRAM_JS ICON_PNG NOTICE_TXT
      the single-file page: the program's self-contained .js and the icon
      inside the page, which then opens from file:// without a server; the
      notice (the licences and where the source is) at its top, as the page
      travels without the folder. The .js's WebAssembly (base64 in a data
      URI) is taken out of the script, gzipped, into an element of its own,
      and unzipped and compiled at start.
  make-pages.py worker TEMPLATE OUT VERSION FOLDER
      the service worker, listing every file of the folder it keeps.
"""

import base64
import gzip
import hashlib
import json
import os
import re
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
  // registered after the program's first frame: its download of the page's
  // files then does not compete with the start, and finds them in the
  // browser's cache.
  window.schoolmathRunning = function () {
    if (!("serviceWorker" in navigator && window.isSecureContext && location.protocol !== "file:"))
      return;
    function register() {
      navigator.serviceWorker.register("service-worker.js").catch(function () {});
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


# The WebAssembly a self-contained .js holds: a data URI in a string.
INLINE_WASM = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/]+=*)"')

# The single-file page's WebAssembly, gzipped, as base64 in a <template>:
# inert text the page neither runs nor shows. Not in a <script>, of any
# type: WebKit keeps a script element's text as one string that grows with
# every piece the parser hands it, and took 50 s for the program's 18 MB
# of base64 there, against under a second in a template (where, as in any
# other element, the text is kept in pieces), on a machine where Chromium
# takes one either way. Gzipped, the page is 2.4 times smaller and WebKit
# parses it faster again; the browser unzips it (DecompressionStream).
SINGLE_WASM = """<template id="schoolmath-wasm">%s</template>
<script>
  // The program's WebAssembly: decoded from the template above, unzipped and
  // compiled while the program's script is parsed; the page's start() hands
  // it to the runtime as the folder's page does the one it fetches.
  window.schoolmathCompiled = (function () {
    var element = document.getElementById("schoolmath-wasm");
    if (typeof WebAssembly !== "object" || !element)
      return null;
    if (typeof DecompressionStream !== "function" || typeof Blob.prototype.stream !== "function") {
      window.schoolmathLacking = "В браузере нет DecompressionStream: он слишком стар для этой страницы.";
      return null;
    }
    return new Promise(function (resolve) {
      var text = element.content.textContent;
      element.remove();
      var bytes;
      if (typeof Uint8Array.fromBase64 === "function") {
        bytes = Uint8Array.fromBase64(text);
      } else {
        var binary = atob(text);
        bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i)
          bytes[i] = binary.charCodeAt(i);
      }
      var unzipped = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
      resolve(new Response(unzipped).arrayBuffer().then(function (wasm) {
        return WebAssembly.compile(wasm);
      }));
    });
  })();
  if (window.schoolmathCompiled)
    window.schoolmathCompiled.catch(function () {});  // reported when the program asks for it
</script>
"""


def single_page(template, out, version, program_js, icon_png, notice_txt):
    with open(icon_png, 'rb') as file:
        icon = 'data:image/png;base64,' + base64.b64encode(file.read()).decode('ascii')
    program = read(program_js)
    found = INLINE_WASM.findall(program)
    if len(found) != 1:
        sys.exit('make-pages.py: %s holds %d inline WebAssembly, not one' % (program_js, len(found)))
    wasm = base64.b64encode(gzip.compress(base64.b64decode(found[0]), 9, mtime=0)).decode('ascii')
    # The runtime is handed the compiled module (instantiateWasm) and never
    # reads its own copy. Its data URI is left empty, which it still takes
    # for inline, so it looks for no file beside the page.
    program = INLINE_WASM.sub('"data:application/octet-stream;base64,"', program)
    # Inside a <script> element only "</script" would end it early.
    if '</script' in program.lower():
        program = program.replace('</script', '<\\/script').replace('</SCRIPT', '<\\/SCRIPT')
    page = fill(read(template), VERSION=version, ICON=icon)
    page = replace_marker(page, 'head', '<link rel="icon" type="image/png" href="%s">' % icon)
    page = replace_marker(page, 'program', SINGLE_WASM % wasm + '<script>\n%s\n</script>' % program)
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
