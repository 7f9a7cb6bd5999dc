#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints, as one deb822 .sources file, a deb-src source for each deb source
of this machine's apt: the same URIs, suites, components and keys, from
/etc/apt/sources.list and /etc/apt/sources.list.d/*.list and *.sources
(one-line and deb822 forms alike; a stanza with "Enabled: no" is left out).
scripts/lib/qt-from-debian.sh gives it to apt as a list of its own, so that
the source comes from wherever the machine gets its packages.

    deb-src-sources.py [APT_ETC]     (default /etc/apt)
"""
import glob
import os
import re
import shlex
import sys

# One-line options and the deb822 fields they are.
OPTION_FIELDS = {"signed-by": "Signed-By", "trusted": "Trusted", "check-valid-until": "Check-Valid-Until"}


def one_line(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line.startswith("deb "):
                continue
            rest = line[len("deb "):].strip()
            fields = {}
            options = re.match(r"\[([^\]]*)\]\s*", rest)
            if options:
                rest = rest[options.end():]
                for option in options.group(1).split():
                    key, _, value = option.partition("=")
                    if key in OPTION_FIELDS:
                        fields[OPTION_FIELDS[key]] = value.replace(",", " ")
            words = shlex.split(rest)
            if len(words) < 2:
                continue
            fields.update(URIs=words[0], Suites=words[1], Components=" ".join(words[2:]))
            yield fields


def deb822(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for stanza in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in stanza.split("\n"):
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and key:
                fields[key] += "\n" + line
                continue
            key, _, value = line.partition(":")
            key = key.strip()
            fields[key] = value.strip()
        if "deb" not in fields.get("Types", "").split() or fields.get("Enabled", "yes").lower() == "no":
            continue
        yield {k: v for k, v in fields.items()
               if k in ("URIs", "Suites", "Components", "Signed-By", "Trusted", "Check-Valid-Until")}


def main():
    etc = sys.argv[1] if len(sys.argv) > 1 else "/etc/apt"
    sources = []
    paths = [os.path.join(etc, "sources.list")] + sorted(glob.glob(os.path.join(etc, "sources.list.d", "*.list")))
    for path in paths:
        if os.path.isfile(path):
            sources.extend(one_line(path))
    for path in sorted(glob.glob(os.path.join(etc, "sources.list.d", "*.sources"))):
        sources.extend(deb822(path))
    stanzas = []
    for fields in sources:
        lines = ["Types: deb-src"]
        for key in ("URIs", "Suites", "Components", "Signed-By", "Trusted", "Check-Valid-Until"):
            if fields.get(key):
                lines.append(f"{key}: {fields[key]}")
        stanzas.append("\n".join(lines))
    if stanzas:
        print("\n\n".join(stanzas))


if __name__ == "__main__":
    main()
