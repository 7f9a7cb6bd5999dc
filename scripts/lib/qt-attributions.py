#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies the licence texts of the code of others within Qt, as Qt's source
lists it (each part's qt_attribution.json), into a folder of its own for
each, with an index of them all (INDEX.txt).

    qt-attributions.py QTBASE_SOURCE OUT PART...
        PART: a folder of the source that holds a qt_attribution.json
              (src/3rdparty/zlib, src/corelib/text, ...)
"""
import json
import os
import shutil
import sys


def main():
    source, out, parts = sys.argv[1], sys.argv[2], sys.argv[3:]
    index = []
    for part in parts:
        with open(os.path.join(source, part, 'qt_attribution.json'), encoding='utf-8') as file:
            entries = json.loads(file.read(), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            folder = os.path.join(out, entry['Id'])
            os.makedirs(folder, exist_ok=True)
            for name in [entry.get('LicenseFile', '')] + entry.get('LicenseFiles', []):
                for licence in filter(None, name.split(',') if name else []):
                    path = os.path.join(source, part, licence.strip())
                    if os.path.isfile(path):
                        shutil.copy(path, folder)
            index.append('%s %s\n  %s\n  %s\n  %s\n' % (
                entry.get('Name', entry['Id']), entry.get('Version', ''), entry.get('License', ''),
                entry.get('Copyright', '').replace('\n', '\n  '), entry['Id'] + '/'))
    with open(os.path.join(out, 'INDEX.txt'), 'w', encoding='utf-8') as file:
        file.write('Code by others within Qt, as its source lists it (qt_attribution.json):\n\n')
        file.write('\n'.join(index))


if __name__ == '__main__':
    main()
