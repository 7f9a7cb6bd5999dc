#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the includes of src/ on two levels:
#  - between folders: each include runs from a layer to itself or to a layer
#    below it (numeric, shell, then browser, calculations and clock, then
#    app, then main.cpp), without a cycle among the folders, and none reaches out of
#    src/ (into bench/, tests/ or tools/) but the compiled-in icon from
#    resources/;
#  - between files, each header counted with its source file as one unit
#    (shell/form.h and shell/form.cpp are shell/form): no cycle among the
#    units, so that each can be read knowing only those it includes.
# Prints the folders, then the units, in an order where each includes only
# those before it.
#   tests/layers/includes.sh [--draw]   (--draw: every edge between folders with its count)
set -euo pipefail
cd "$(dirname "$0")/../../src"

# The layers from the bottom up; folders of one layer share a rank.
declare -A rank=([numeric]=1 [shell]=2 [browser]=3 [calculations]=3 [clock]=3 [app]=4 [main]=5)

folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for folder in $folders; do
    if [ -z "${rank[$folder]:-}" ]; then
        echo "src/$folder: a folder of no layer; give it its place in tests/layers/includes.sh" >&2
        status=1
    fi
done

# Every quoted include of every file under src/: "<its folder> <included
# folder>" and "<its unit> <included unit>".
while IFS= read -r -d '' file; do
    path=${file#./}
    from=$(dirname "$path")
    [ "$from" = . ] && from=main
    unit=${path%.*}
    echo "$unit $unit" >>"$work/units"
    while IFS= read -r included; do
        to=${included%%/*}
        if [ "$to" = "$included" ] || [[ "$included" == *..* ]]; then
            echo "$file: includes \"$included\", which names no folder of src/" >&2
            status=1
        elif [ "$to" = icons ] && [ -f "../resources/$included" ]; then
            :  # the compiled-in application icon
        elif ! grep -qx "$to" <<<"$folders"; then
            echo "$file: includes \"$included\" from outside src/" >&2
            status=1
        elif [ ! -f "$included" ]; then
            echo "$file: includes \"$included\", which src/ does not hold" >&2
            status=1
        else
            if [ "$to" != "$from" ]; then
                echo "$from $to" >>"$work/folders"
                if [ -n "${rank[$from]:-}" ] && [ -n "${rank[$to]:-}" ] && [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
                    echo "$file: includes \"$included\", a layer above its own" >&2
                    status=1
                fi
            fi
            [ "${included%.*}" != "$unit" ] && echo "$unit ${included%.*}" >>"$work/units"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
touch "$work/folders"

if [ "${1:-}" = --draw ]; then
    sort "$work/folders" | uniq -c | awk '{ printf "%-14s -> %-14s %d includes\n", $2, $3, $1 }'
fi

# tsort names the nodes in an order that every edge keeps, and reports a
# cycle when there is none. Its input edges run from the included to the
# includer.
ordered() {  # <edges file> <what the nodes are>
    local order
    order=$(awk '{ print $2, $1 }' "$1" | sort -u | tsort 2>"$work/cycle") || true
    if [ -s "$work/cycle" ]; then
        echo "the includes between src/'s $2 run in a cycle:" >&2
        cat "$work/cycle" >&2
        return 1
    fi
    echo $order
}
for f in $folders main; do echo "$f $f"; done >>"$work/folders"
folder_order=$(ordered "$work/folders" folders) || status=1
unit_order=$(ordered "$work/units" "files (a header with its source)") || status=1
if [ "$status" = 0 ]; then
    echo "src/ folders, each including only those before it: $folder_order"
    echo "src/ files, each header with its source, each including only those before it: $unit_order"
fi
exit "$status"
