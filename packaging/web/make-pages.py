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


# The WebAssembly a self-contained .js holds: a data URI in a string.
INLINE_WASM = re.compile(r'"data:application/octet-stream;base64,([A-Za-z0-9+/]+=*)"')

# The single-file page's WebAssembly, gzipped, as base64 in a <template>:
# inert text the page neither runs nor shows. Not in a <script>, of any
# type: WebKit's parse of a script element's text grows faster than the
# text (it seems to grow one string with every piece the parser hands it),
# and took 50 s for the program's 18 MB of base64 there, against under a
# second in a template (where, as in any other element, the text is kept in
# pieces), on a loaded machine where Chromium takes one either way. Gzipped, the page is 2.4 times smaller and WebKit
# parses it faster again; the browser unzips it (DecompressionStream), or
# where it cannot, the page's own script.
SINGLE_WASM = """<template id="schoolmath-wasm">%s</template>
<script>
  // The program's WebAssembly: decoded from the template above, unzipped and
  // compiled while the program's script is parsed; the page's start() hands
  // it to the runtime as the folder's page does the one it fetches.
  window.schoolmathCompiled = (function () {
    var element = document.getElementById("schoolmath-wasm");
    if (typeof WebAssembly !== "object" || !element)
      return null;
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
      if (typeof DecompressionStream !== "function" || typeof Blob.prototype.stream !== "function") {
        resolve(WebAssembly.compile(gunzip(bytes)));
        return;
      }
      var unzipped = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
      resolve(new Response(unzipped).arrayBuffer().then(function (wasm) {
        return WebAssembly.compile(wasm);
      }));
    });

  // Gzip's deflate unzipped in script, for a browser without
  // DecompressionStream (Safari before 16.4): slower, and enough once.
  function gunzip(src) {
    var size = (src[src.length - 4] | src[src.length - 3] << 8 | src[src.length - 2] << 16 | src[src.length - 1] << 24) >>> 0;
    var out = new Uint8Array(size), at = 0;
    var flags = src[3], pos = 10, bitBuffer = 0, bitCount = 0;
    if (flags & 4) pos += 2 + (src[pos] | src[pos + 1] << 8);
    if (flags & 8) while (src[pos++]) {}
    if (flags & 16) while (src[pos++]) {}
    if (flags & 2) pos += 2;
    function bits(n) {
      while (bitCount < n) {
        bitBuffer |= src[pos++] << bitCount;
        bitCount += 8;
      }
      var value = bitBuffer & ((1 << n) - 1);
      bitBuffer >>>= n;
      bitCount -= n;
      return value;
    }
    // A code's table: every value of its longest code's bits (least
    // significant first, as deflate packs them) to symbol << 4 | length.
    function code(lengths, n) {
      var counts = new Uint16Array(16), next = new Uint16Array(16), longest = 0, i, value = 0;
      for (i = 0; i < n; ++i) counts[lengths[i]]++;
      counts[0] = 0;
      for (i = 1; i < 16; ++i) {
        value = (value + counts[i - 1]) << 1;
        next[i] = value;
        if (counts[i]) longest = i;
      }
      var table = new Int32Array(1 << longest);
      for (i = 0; i < n; ++i) {
        var length = lengths[i];
        if (!length) continue;
        var bitsOf = next[length]++, reversed = 0;
        for (var k = 0; k < length; ++k, bitsOf >>= 1) reversed = reversed << 1 | (bitsOf & 1);
        for (var j = reversed; j < table.length; j += 1 << length) table[j] = i << 4 | length;
      }
      return {table: table, longest: longest};
    }
    function decode(huffman) {
      while (bitCount < huffman.longest) {
        bitBuffer |= src[pos++] << bitCount;
        bitCount += 8;
      }
      var entry = huffman.table[bitBuffer & ((1 << huffman.longest) - 1)], length = entry & 15;
      if (!length) throw new Error("gunzip: a bad code");
      bitBuffer >>>= length;
      bitCount -= length;
      return entry >> 4;
    }
    var lengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
    var lengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
    var distanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
    var distanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];
    var order = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];
    var last, i;
    do {
      last = bits(1);
      var type = bits(2), lengths, literals, distances;
      if (type === 0) {
        pos -= bitCount >> 3;  // whole bytes read ahead go back
        bitBuffer = bitCount = 0;
        var stored = src[pos] | src[pos + 1] << 8;
        pos += 4;
        out.set(src.subarray(pos, pos + stored), at);
        pos += stored;
        at += stored;
        continue;
      }
      if (type === 1) {
        lengths = new Uint8Array(320);
        for (i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        for (i = 288; i < 320; ++i) lengths[i] = 5;
        literals = code(lengths, 288);
        distances = code(lengths.subarray(288), 30);
      } else if (type === 2) {
        var literalCount = bits(5) + 257, distanceCount = bits(5) + 1, codeCount = bits(4) + 4;
        lengths = new Uint8Array(19);
        for (i = 0; i < codeCount; ++i) lengths[order[i]] = bits(3);
        var lengthCode = code(lengths, 19);
        lengths = new Uint8Array(literalCount + distanceCount);
        for (i = 0; i < literalCount + distanceCount;) {
          var symbol = decode(lengthCode), repeat = 0, value = 0;
          if (symbol < 16) {
            lengths[i++] = symbol;
            continue;
          }
          if (symbol === 16) {
            value = lengths[i - 1];
            repeat = 3 + bits(2);
          } else if (symbol === 17) {
            repeat = 3 + bits(3);
          } else {
            repeat = 11 + bits(7);
          }
          while (repeat--) lengths[i++] = value;
        }
        literals = code(lengths, literalCount);
        distances = code(lengths.subarray(literalCount), distanceCount);
      } else {
        throw new Error("gunzip: a bad block");
      }
      for (;;) {
        var sym = decode(literals);
        if (sym < 256) {
          out[at++] = sym;
        } else if (sym === 256) {
          break;
        } else {
          sym -= 257;
          var length = lengthBase[sym] + bits(lengthExtra[sym]);
          var d = decode(distances);
          var from = at - distanceBase[d] - bits(distanceExtra[d]);
          while (length--) out[at++] = out[from++];
        }
      }
    } while (!last);
    return out;
  }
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
