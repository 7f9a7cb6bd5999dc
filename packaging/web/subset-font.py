#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keeps the characters the page shows in one face, and renames it where its
licence asks that of a changed face.

  subset-font.py FACE.ttf OUT.ttf UNICODES [--family NEW --reserved NAME,NAME...]

The outlines, hinting and layout tables of the kept characters stay as they
are, and so do all the name table's records. A subset is a Modified Version
in the terms of the SIL Open Font License, which may not carry the face's
Reserved Font Names: with --family the face's family, full, unique and
PostScript names become NEW's, the description says what was done, and the
script fails when a name the face is known by still holds a reserved one.
The copyright, trademark and licence records are kept, as the licence asks.
"""
import argparse
import sys

from fontTools import subset

# The records a face is known by: family, subfamily, unique identifier, full
# name, PostScript name, typographic and WWS family and subfamily, compatible
# full name, variations PostScript prefix.
NAMING_IDS = (1, 2, 3, 4, 6, 16, 17, 18, 21, 22, 25)
DESCRIPTION_ID = 10


def subset_options():
    options = subset.Options()
    options.layout_features = ['*']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.ignore_missing_unicodes = True
    return options


def keep_characters(face, unicodes, options):
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(unicodes))
    subsetter.subset(face)


def rename(face, family, reserved):
    names = face['name']
    old_family = names.getDebugName(16) or names.getDebugName(1)
    style = names.getDebugName(17) or names.getDebugName(2) or 'Regular'
    version = (names.getDebugName(5) or '').replace('Version ', '')
    full = family if style == 'Regular' else '%s %s' % (family, style)
    postscript = '%s-%s' % (family.replace(' ', ''), style.replace(' ', ''))
    if style == 'Regular':
        postscript = family.replace(' ', '')
    new = {
        1: family,
        3: '%s %s; %s; subset' % (family, style, version),
        4: full,
        6: postscript,
    }
    description = ('A subset of %s %s (the characters of Latin, Greek and Cyrillic writing, '
                   'punctuation, currency, arrows and mathematical signs), renamed %s as the '
                   'SIL Open Font License asks of a Modified Version. ' % (old_family, version, family))
    for record in list(names.names):
        if record.nameID in (16, 18, 21, 25):
            # Typographic and compatible names would bring the old family back.
            names.removeNames(nameID=record.nameID)
        elif record.nameID in new:
            record.string = new[record.nameID]
    for record in names.names:
        if record.nameID == DESCRIPTION_ID:
            record.string = description + record.toUnicode()
    if not names.getDebugName(DESCRIPTION_ID):
        names.setName(description.strip(), DESCRIPTION_ID, 3, 1, 0x409)
        names.setName(description.strip(), DESCRIPTION_ID, 1, 0, 0)

    left = [(record.nameID, record.toUnicode()) for record in names.names
            if record.nameID in NAMING_IDS
            and any(word.lower() in record.toUnicode().lower() for word in reserved)]
    if left:
        sys.exit('%s: still named after a reserved name: %r' % (family, left))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('face')
    parser.add_argument('output')
    parser.add_argument('unicodes')
    parser.add_argument('--family')
    parser.add_argument('--reserved', default='')
    arguments = parser.parse_args()
    options = subset_options()
    face = subset.load_font(arguments.face, options)
    keep_characters(face, arguments.unicodes, options)
    if arguments.family:
        rename(face, arguments.family, [word for word in arguments.reserved.split(',') if word])
    subset.save_font(face, arguments.output, options)


if __name__ == '__main__':
    main()
