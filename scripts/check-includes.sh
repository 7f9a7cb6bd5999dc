#!/usr/bin/env bash
# Draws the includes between src/'s folders and checks that they run one way:
# no cycle among the folders, and no include reaching out of src/ (into
# bench/, tests/ or tools/) but the compiled-in icon from resources/.
# Prints the folders in an order where each includes only those before it.
#   scripts/check-includes.sh [--draw]   (--draw: every edge with its count)
set -euo pipefail
cd "$(dirname "$0")/../src"

folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# Every quoted include of every file under src/: "<its folder> <included folder>".
while IFS= read -r -d '' file; do
    from=$(dirname "${file#./}")
    [ "$from" = . ] && from=main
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
        elif [ "$to" != "$from" ]; then
            echo "$from $to" >>"$edges"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "${1:-}" = --draw ]; then
    sort "$edges" | uniq -c | awk '{ printf "%-14s -> %-14s %d includes\n", $2, $3, $1 }'
fi

# tsort names the folders in an order that every edge keeps, and reports a
# cycle when there is none.
order=$( (sort -u "$edges" | awk '{ print $2, $1 }'; for f in $folders main; do echo "$f $f"; done) | tsort 2>"$edges.cycle") || true
if [ -s "$edges.cycle" ]; then
    echo "the includes between src/'s folders run in a cycle:" >&2
    cat "$edges.cycle" >&2
    status=1
fi
rm -f "$edges.cycle"
[ "$status" = 0 ] && echo "src/ folders, each including only those before it: $(echo $order)"
exit "$status"
