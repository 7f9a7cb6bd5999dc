# SPDX-License-Identifier: GPL-3.0-or-later
# The windows as tests/support/descriptions.py gives them to shell scripts,
# each by its role in the code (mainPage, calculator, ...), after
# load_descriptions:
#   name[ROLE]            its registry name
#   title[ROLE]           its title, as a pattern
#   place[ROLE]           its stored client place in pixels ("-" where the
#                         window manager places it)
#   centre[ROLE/CONTROL]  a control's centre in its window's pixels
declare -gA name title place centre

load_descriptions() {
    local kind key a b
    while IFS='|' read -r kind key a b; do
        case "$kind" in
            name) name[$key]="$a" ;;
            window) title[$key]="$a"; place[$key]="$b" ;;
            control) centre[$key]="$a $b" ;;
        esac
    done < <(/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/descriptions.py")
    [ ${#name[@]} -gt 0 ] || { echo "tests/support/descriptions.py gave no windows" >&2; return 1; }
}
