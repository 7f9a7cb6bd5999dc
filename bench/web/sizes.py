#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a page downloads: its .wasm and .js raw, gzip -9 and brotli (-q 11),
and what the WebAssembly is made of. Sizes in MB and KB of 10^6 and 10^3 bytes.

    sizes.py NAME=DIR/prog.wasm [NAME=...]                       the table
    sizes.py --ratio A/B [--ratio ...] NAME=... [--json out.json]  and A's figures over B's
    sizes.py --parts [--qrc FILE.qrc] NAME=DIR/prog.wasm [NAME=...]  and the parts

The .js is the file beside the .wasm with the same stem. --parts gives the
sections of each WebAssembly file and, where the link left a symbol map
beside it (emcc --emit-symbol-map), its code by whose it is (the program,
Qt, the libraries Qt brings, the C and C++ libraries) and the functions the
first page has and the second has not: what makes up the difference. The
files of the .qrc files given are counted as rcc compiles them in (zlib).
"""

import argparse
import collections
import gzip
import json
import os
import re
import subprocess
import sys
import zlib



def compressed(data):
    gz = len(gzip.compress(data, compresslevel=9, mtime=0))
    br = len(subprocess.run(['brotli', '-c', '-q', '11', '-'], input=data, capture_output=True, check=True).stdout)
    return gz, br


# ------------------------------------------------------ WebAssembly reading

SECTIONS = {0: 'custom', 1: 'type', 2: 'import', 3: 'function', 4: 'table', 5: 'memory', 6: 'global',
            7: 'export', 8: 'start', 9: 'element', 10: 'code', 11: 'data', 12: 'datacount'}


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7f) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def sections(data):
    """(name, start, end) of each section, past its header."""
    assert data[:4] == b'\0asm', 'not WebAssembly'
    at = 8
    while at < len(data):
        kind = data[at]
        size, start = leb(data, at + 1)
        name = SECTIONS.get(kind, str(kind))
        if kind == 0:
            length, inner = leb(data, start)
            name = 'custom:' + data[inner:inner + length].decode('utf-8', 'replace')
        yield name, start, start + size
        at = start + size


def imported_functions(data, start, end):
    count, at = leb(data, start)
    functions = 0
    for _ in range(count):
        for _ in range(2):      # module and field names
            length, at = leb(data, at)
            at += length
        kind = data[at]
        at += 1
        if kind == 0:           # function: a type index
            _, at = leb(data, at)
            functions += 1
        elif kind == 1:         # table: element type, limits
            at += 1
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 2:         # memory: limits
            flags, at = leb(data, at)
            _, at = leb(data, at)
            if flags & 1:
                _, at = leb(data, at)
        elif kind == 3:         # global: type, mutability
            at += 2
    return functions


def function_bodies(data, start):
    count, at = leb(data, start)
    sizes = []
    for _ in range(count):
        size, body = leb(data, at)
        sizes.append(size + (body - at))
        at = body + size
    return sizes


def data_segments(data, start):
    count, at = leb(data, start)
    sizes = []
    for _ in range(count):
        flags, at = leb(data, at)
        if flags == 2:
            _, at = leb(data, at)
        if flags in (0, 2):     # an offset expression, ended by 0x0b
            while data[at] != 0x0b:
                at += 1
            at += 1
        size, at = leb(data, at)
        sizes.append(size)
        at += size
    return sizes


def kb(n):
    return '%.0f' % (n / 1000)


def mb(n):
    return '%.2f' % (n / 1e6)


# ------------------------------------------------------------ whose code

OWNERS = [
    ('the program', re.compile(r'^(shell|calculations|clock|app|numeric|startup_probe)::|^main\b')),
    ('HarfBuzz, FreeType, libpng, libjpeg, zlib, PCRE2, md4c', re.compile(
        r'^(hb_|OT::|AAT::|CFF::|_hb|FT_|ft_|tt_|TT_|cff_|cf2_|af_|ps_|t1_|t42_|pfr_|pcf_|png_|jpeg_|jinit|encode_mcu|'
        r'deflate|inflate|z_|adler|crc32|pcre2_|_pcre2|compile_regex|md_|Cb[A-Z]|setup_syllables|arabic_|'
        r'preprocess_text|initial_reordering|_get_bounds|_get_path|load_truetype|read_markers)')),
    ('C and C++ libraries, embind', re.compile(
        r'^(std::|__|_emval|_embind|emscripten::|operator (new|delete)|abi::|dl|sbrk|emscripten_|mem|str|'
        r'printf|vfprintf|fmt_|pop_arg|scanf|fwrite|fread|f[a-z]+\b|[a-z]+printf|Keccak|blake2|sha|SHA)')),
    ('Qt', re.compile(r'.')),
]


def owner(name):
    for label, pattern in OWNERS:
        if pattern.search(name):
            return label
    return OWNERS[-1][0]


def symbol_map(wasm_path):
    """Function index -> name, from the link's symbol map (names escaped as \\XX)."""
    for path in (wasm_path + '.symbols', os.path.splitext(wasm_path)[0] + '.js.symbols'):
        if os.path.exists(path):
            names = {}
            with open(path, encoding='utf-8', errors='replace') as f:
                for line in f:
                    index, _, name = line.rstrip('\n').partition(':')
                    if index.isdigit():
                        names[int(index)] = re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)
            return names
    return None


class Wasm:
    def __init__(self, path):
        with open(path, 'rb') as f:
            data = f.read()
        self.path, self.size = path, len(data)
        self.sections = collections.Counter()
        imported, bodies = 0, []
        for section, start, end in sections(data):
            self.sections[section] += end - start
            if section == 'import':
                imported = imported_functions(data, start, end)
            elif section == 'code':
                bodies = function_bodies(data, start)
        names = symbol_map(path)
        self.functions = None
        if names:
            self.functions = collections.Counter()
            for n, size in enumerate(bodies):
                self.functions[names.get(imported + n, '#%d' % (imported + n))] += size


def resources(qrc_paths):
    """(file, raw, zlib) of every file the .qrc files compile in."""
    found = []
    for qrc in qrc_paths:
        base = os.path.dirname(qrc)
        with open(qrc, encoding='utf-8') as f:
            for name in re.findall(r'<file[^>]*>([^<]+)</file>', f.read()):
                path = os.path.join(base, name.strip())
                with open(path, 'rb') as g:
                    data = g.read()
                found.append((name.strip(), len(data), len(zlib.compress(data, 9))))
    return found


def parts(pages, qrcs):
    loaded = [(name, Wasm(path)) for name, path in pages]
    names = sorted({s for _, w in loaded for s in w.sections}, key=lambda s: -loaded[0][1].sections[s])
    print('\nWebAssembly sections, KB:')
    print('  %-24s' % 'section' + ''.join('%14s' % n for n, _ in loaded))
    for section in names:
        if any(w.sections[section] >= 1000 for _, w in loaded):
            print('  %-24s' % section + ''.join('%14s' % kb(w.sections[section]) for _, w in loaded))
    with_maps = [(n, w) for n, w in loaded if w.functions]
    for name, wasm in with_maps:
        owners = collections.Counter()
        for function, size in wasm.functions.items():
            owners[owner(function)] += size
        print('\ncode of %s by whose it is, KB (%d functions):' % (name, len(wasm.functions)))
        for label, size in owners.most_common():
            print('  %-56s %8s' % (label, kb(size)))
    if len(with_maps) >= 2:
        (first, a), (second, b) = with_maps[:2]
        only = collections.Counter({f: s for f, s in a.functions.items() if f not in b.functions})
        grown = sum(s - b.functions[f] for f, s in a.functions.items() if f in b.functions)
        gone = sum(s for f, s in b.functions.items() if f not in a.functions)
        owners = collections.Counter()
        for function, size in only.items():
            owners[owner(function)] += size
        print('\ncode in %s and not in %s: %d functions, %s KB; functions of both: %+.0f KB; '
              'in %s only: %s KB' % (first, second, len(only), kb(sum(only.values())), grown / 1000, second,
                                     kb(gone)))
        for label, size in owners.most_common():
            print('  %-56s %8s' % (label, kb(size)))
        print('  the largest:')
        for function, size in only.most_common(12):
            print('    %7s  %s' % (kb(size), function[:100]))
    if qrcs:
        found = resources(qrcs)
        print('\nresources compiled in (raw / zlib -9, KB): %s / %s' % (
            kb(sum(r for _, r, _ in found)), kb(sum(z for _, _, z in found))))
        for name, raw, packed in sorted(found, key=lambda r: -r[2])[:12]:
            print('  %-48s %8s %8s' % (name, kb(raw), kb(packed)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--parts', action='store_true', help='and what the WebAssembly is made of')
    parser.add_argument('--qrc', action='append', default=[], help='a .qrc file whose files the first page compiles in')
    parser.add_argument('--ratio', action='append', default=[], metavar='A/B',
                        help="A's .wasm and .js over B's, raw, gzip and brotli")
    parser.add_argument('--json', help='where to write every figure')
    parser.add_argument('pages', nargs='+', metavar='NAME=WASM')
    args = parser.parse_intermixed_args()
    pages = [item.partition('=')[::2] for item in args.pages]
    figures = {}
    print('%-24s %-6s %10s %10s %10s' % ('page', 'file', 'raw MB', 'gzip -9 MB', 'brotli MB'))
    for name, wasm in pages:
        stem = os.path.splitext(wasm)[0]
        total = [0, 0, 0]
        figures[name] = {}
        for kind, path in (('.wasm', wasm), ('.js', stem + '.js')):
            with open(path, 'rb') as f:
                data = f.read()
            these = (len(data),) + compressed(data)
            figures[name][kind] = these
            total = [t + v for t, v in zip(total, these)]
            print('%-24s %-6s %10s %10s %10s' % (name, kind, *map(mb, these)))
        figures[name]['both'] = total
        print('%-24s %-6s %10s %10s %10s' % (name, 'both', *map(mb, total)))
    ratios = {}
    if args.ratio:
        print('\nratios, raw / gzip -9 / brotli')
    for ratio in args.ratio:
        a, _, b = ratio.partition('/')
        if a not in figures or b not in figures:
            parser.error('--ratio %s: no such pages' % ratio)
        ratios[ratio] = {kind: [x / y for x, y in zip(figures[a][kind], figures[b][kind])]
                         for kind in ('.wasm', 'both')}
        print('%-40s .wasm %s   both %s' % (
            '%s / %s' % (a, b), ' / '.join('%.3f' % r for r in ratios[ratio]['.wasm']),
            ' / '.join('%.3f' % r for r in ratios[ratio]['both'])))
    if args.json:
        with open(args.json, 'w') as f:
            def named(table):
                return {name: {kind: dict(zip(('raw', 'gzip', 'brotli'), values)) for kind, values in row.items()}
                        for name, row in table.items()}
            json.dump({'bytes': named(figures), 'ratios': named(ratios)}, f, indent=1)
    if args.parts:
        parts(pages, args.qrc)
    return 0


if __name__ == '__main__':
    sys.exit(main())
