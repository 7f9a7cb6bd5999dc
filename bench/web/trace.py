#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a page's start goes: one load traced in Chromium, its main thread's tasks.

Loads each page once (a fresh profile, or --phone as bench/web/startup.py
has it) under a DevTools trace, and prints the renderer's main-thread tasks
from the navigation to --after ms past the first-frame mark: when each
began, how long it ran, what ran in it (script evaluated, the WebAssembly
compiled, a timer, an animation frame, a paint, ...) and, with --profile,
the functions that took the most of it (a sampling CPU profile; WebAssembly
functions by their names where the build has them, else by
`wasm-function[N]`, which --symbols maps through emscripten's symbol map).
The tasks Lighthouse counts against its blocking time are those of 50 ms
and more once slowed four times.

    trace.py [--phone] [--after 3000] [--min 2] [--profile] [--symbols FILE] PAGE.html ...
"""

import argparse
import collections
import json
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests', 'web'))
import chromium  # noqa: E402
import startup  # noqa: E402

CATEGORIES = ['toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8',
              'blink.user_timing', 'loading', 'disabled-by-default-v8.compile', 'benchmark']

# Events inside a task worth naming, with what of their data tells them apart.
INCLUSIVE, TOP = False, 8

INNER = {
    'EvaluateScript': lambda d: os.path.basename(d.get('url', '')),
    'v8.compile': lambda d: os.path.basename(d.get('url', '')),
    'FunctionCall': lambda d: d.get('functionName', '') or os.path.basename(d.get('url', '')),
    'TimerFire': lambda d: 'timer',
    'FireAnimationFrame': lambda d: 'animation frame',
    'EventDispatch': lambda d: d.get('type', ''),
    'ParseHTML': lambda d: '',
    'UpdateLayoutTree': lambda d: '',
    'Layout': lambda d: '',
    'Paint': lambda d: '',
    'Commit': lambda d: '',
    'v8.wasm.compiledModule': lambda d: '',
    'v8.wasm.streamFromResponseCallback': lambda d: '',
    'wasm.SyncCompile': lambda d: '',
    'wasm.StartStreamingCompilation': lambda d: '',
    'V8.GC_SCAVENGER': lambda d: '', 'MajorGC': lambda d: '', 'MinorGC': lambda d: '',
    'V8.GCFinalizeMC': lambda d: '',
    'ResourceReceivedData': lambda d: '',
    'RunMicrotasks': lambda d: '',
}


def symbol_map(path):
    names = {}
    if path:
        with open(path, encoding='utf-8', errors='replace') as f:
            for line in f:
                index, _, name = line.rstrip('\n').partition(':')
                if index.isdigit():
                    names[int(index)] = name
    return names


def traced_load(url, device, after, profile):
    events = []
    done = []
    with chromium.Chromium(window_size=(device.width, device.height)) as browser:
        page = browser.new_page()
        device.emulate(page)
        page.connection.on(page.session, 'Tracing.dataCollected', lambda p: events.extend(p['value']))
        page.connection.on(page.session, 'Tracing.tracingComplete', lambda p: done.append(True))
        if profile:
            page.send('Profiler.enable')
            page.send('Profiler.setSamplingInterval', {'interval': 200})
            page.send('Profiler.start')
        page.send('Tracing.start', {'traceConfig': {'includedCategories': CATEGORIES},
                                    'transferMode': 'ReportEvents'})
        page.navigate(url, wait=None)
        deadline = time.monotonic() + 120
        while not page.evaluate("performance.getEntriesByName(%s).length" % json.dumps(startup.MARK)):
            if time.monotonic() > deadline:
                raise TimeoutError('no first frame')
            time.sleep(0.05)
        time.sleep(after / 1000 * device.cpu)
        cpu = page.send('Profiler.stop')['profile'] if profile else None
        page.send('Tracing.end')
        deadline = time.monotonic() + 60
        while not done and time.monotonic() < deadline:
            time.sleep(0.05)
    return events, cpu


def main_thread(events):
    """(pid, tid) of the renderer's main thread that ran the page."""
    counts = collections.Counter()
    names = {}
    for e in events:
        if e.get('ph') == 'M' and e.get('name') == 'thread_name':
            names[(e['pid'], e['tid'])] = e['args']['name']
        if e.get('name') == 'FireAnimationFrame' or e.get('name') == 'EvaluateScript':
            counts[(e['pid'], e['tid'])] += 1
    candidates = [k for k, n in names.items() if n == 'CrRendererMain']
    return max(candidates, key=lambda k: counts[k]) if candidates else counts.most_common(1)[0][0]


def frame_name(frame, names):
    name = frame['functionName'] or '(anonymous %s)' % os.path.basename(frame.get('url', ''))
    m = re.match(r'(?:\$?wasm-function\[|\$func)(\d+)\]?', name)
    if m and int(m.group(1)) in names:
        name = names[int(m.group(1))]
    return re.sub(r'\\([0-9a-f]{2})', lambda c: chr(int(c.group(1), 16)), name)


def summarise_profile(cpu, start, end, names, inclusive=False):
    """Time per function between start and end (trace microseconds): its
    own, or with what it called (each function once per sample)."""
    nodes = {n['id']: n for n in cpu['nodes']}
    parents = {}
    for n in cpu['nodes']:
        for child in n.get('children', ()):
            parents[child] = n['id']
    totals = collections.Counter()
    t = cpu['startTime']
    for sample, delta in zip(cpu['samples'], cpu['timeDeltas']):
        t += delta
        if start <= t <= end:
            if not inclusive:
                totals[frame_name(nodes[sample]['callFrame'], names)] += delta
                continue
            seen = set()
            node = sample
            while node is not None:
                seen.add(frame_name(nodes[node]['callFrame'], names))
                node = parents.get(node)
            for name in seen:
                totals[name] += delta
    return totals


def report(label, events, cpu, after, floor, names):
    key = main_thread(events)
    mine = [e for e in events if (e.get('pid'), e.get('tid')) == key and e.get('ph') == 'X' and 'dur' in e]
    navigation = min((e['ts'] for e in events if e.get('name') in ('navigationStart', 'fetchStart')
                      and (e.get('pid'), e.get('tid')) == key), default=None)
    mark = [e['ts'] for e in events if e.get('name') == startup.MARK]
    if navigation is None:
        navigation = min(e['ts'] for e in mine)
    first = mark[0] if mark else None
    end = (first or navigation) + after * 1000
    tasks = []
    for e in sorted((e for e in mine if e['name'] in ('RunTask', 'ThreadControllerImpl::RunTask')
                     and navigation <= e['ts'] <= end), key=lambda e: (e['ts'], -e['dur'])):
        # One task is traced as two, the one inside the other.
        if not tasks or e['ts'] >= tasks[-1]['ts'] + tasks[-1]['dur']:
            tasks.append(e)
    inner = sorted((e for e in mine if e['name'] in INNER), key=lambda e: e['ts'])
    print('== %s: first frame at %s ms' % (label, '%.0f' % ((first - navigation) / 1000) if first else '?'))
    blocking = {'before': 0, 'after': 0}
    for task in tasks:
        ms = task['dur'] / 1000
        if ms < floor:
            continue
        inside = collections.Counter()
        for e in inner:
            if task['ts'] <= e['ts'] < task['ts'] + task['dur']:
                what = INNER[e['name']](e.get('args', {}).get('data', e.get('args', {})))
                inside['%s%s' % (e['name'], ' ' + what if what else '')] += e['dur'] / 1000
        top = ', '.join('%s %.1f' % (k, v) for k, v in inside.most_common(5))
        when = (task['ts'] - navigation) / 1000
        side = 'after' if first and task['ts'] >= first else 'before'
        blocking[side] += max(0, ms - 50)
        print('  %7.1f ms  %6.1f ms  %-6s %s' % (when, ms, side, top))
        if cpu:
            totals = summarise_profile(cpu, task['ts'], task['ts'] + task['dur'], names, INCLUSIVE)
            for name, us in totals.most_common(TOP):
                if us >= 1000:
                    print('                     %6.1f  %s' % (us / 1000, name[:110]))
    print('  blocking (tasks beyond 50 ms, as slowed here): before the first frame %.0f ms, after %.0f ms'
          % (blocking['before'], blocking['after']))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('pages', nargs='+')
    parser.add_argument('--phone', action='store_true')
    parser.add_argument('--size', default='1280x1024')
    parser.add_argument('--after', type=float, default=3000, help='ms after the first frame to trace')
    parser.add_argument('--min', type=float, default=2, help='shortest task shown, ms')
    parser.add_argument('--profile', action='store_true', help='a CPU profile of each task too')
    parser.add_argument('--symbols', action='append', default=[], metavar='PAGE=FILE',
                        help='emscripten symbol map for the WebAssembly of the page named PAGE')
    parser.add_argument('--inclusive', action='store_true',
                        help='each function\'s time with what it called, not its own alone')
    parser.add_argument('--top', type=int, default=8, help='functions shown per task')
    parser.add_argument('--keep', help='folder to keep the raw traces in')
    args = parser.parse_args()
    global INCLUSIVE, TOP
    INCLUSIVE, TOP = args.inclusive, args.top
    device = (startup.Device(412, 915, 2.625, mobile=True, cpu=4) if args.phone
              else startup.Device(*map(int, args.size.split('x'))))
    maps = dict(s.split('=', 1) for s in args.symbols)
    routes = {'/p%d/' % i: os.path.dirname(os.path.abspath(p)) for i, p in enumerate(args.pages)}
    with chromium.StaticServer(routes) as server:
        for i, page in enumerate(args.pages):
            url = server.url('/p%d/%s' % (i, os.path.basename(page)))
            events, cpu = traced_load(url, device, args.after, args.profile)
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                with open(os.path.join(args.keep, 'trace-%d.json' % i), 'w') as f:
                    json.dump({'traceEvents': events}, f)
            report(page, events, cpu, args.after, args.min, symbol_map(maps.get(os.path.basename(page))))
    return 0


if __name__ == '__main__':
    sys.exit(main())
