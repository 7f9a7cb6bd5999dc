# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader finds in the program's page (tests/web/accessibility*),
# from the page laid out of this build's program: Chromium's accessibility
# tree along a walk by keyboard and at three page sizes, and Orca's words.
# Only one Orca may run on a machine at a time: within a ctest run the Orca
# check holds the resource lock "orca", as the desktop's orca_walk does in
# build/; ./test.sh walks the desktop with Orca before the browser's suite;
# and tests/support/session.sh's start_orca waits for any other Orca on the
# machine (another run's) to end first.
find_program(SCHOOLMATH_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME web_accessibility
         COMMAND ${SCHOOLMATH_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/accessibility.py --build ${CMAKE_BINARY_DIR})
set_tests_properties(web_accessibility PROPERTIES LABELS web TIMEOUT 600)
add_test(NAME web_accessibility_orca
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/accessibility_orca.sh ${CMAKE_BINARY_DIR})
set_tests_properties(web_accessibility_orca PROPERTIES LABELS web RESOURCE_LOCK orca TIMEOUT 900)
