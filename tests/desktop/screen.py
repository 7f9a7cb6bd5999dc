# SPDX-License-Identifier: GPL-3.0-or-later
"""The compositor's own picture of the screen: weston-screenshooter (weston
started with --debug) writes the whole output as a PNG, read here into
rows of pixels or colour counts without any imaging library."""

import collections
import glob
import os
import struct
import subprocess
import tempfile
import zlib


def shoot():
    """Counts of each (r, g, b) on the screen as the compositor shows it."""
    return collections.Counter(pixel for row in shoot_rows() for pixel in row)


def shoot_rows():
    """The screen as the compositor shows it: a list of rows, each a list of
    (r, g, b)."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=20)
        (picture,) = glob.glob(os.path.join(folder, "*.png"))
        keep = os.environ.get("SCHOOLMATH_KEEP_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            kept = os.path.join(keep, f"shot{len(os.listdir(keep))}.png")
            with open(picture, "rb") as source, open(kept, "wb") as copy:
                copy.write(source.read())
        return rows_of(picture)


def colour_counts(path):
    return collections.Counter(pixel for row in rows_of(path) for pixel in row)


def rows_of(path):
    with open(path, "rb") as png:
        data = png.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position, idat = 8, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    assert depth == 8 and colour_type in (2, 6), "only 8-bit RGB or RGBA"
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    previous = bytearray(stride)
    rows = []
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(list(zip(line[0::step], line[1::step], line[2::step])))
        previous = line
    return rows
