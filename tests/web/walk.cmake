# SPDX-License-Identifier: GPL-3.0-or-later
# The program's page walked in Chromium as a pupil uses it (tests/web/walk.py),
# on the page scripts/build-web.sh lays out of this build's program: skipped
# until it has. Screenshots of every step in walk-shots/ of the build.
find_program(SCHOOLMATH_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME web_walk
         COMMAND ${SCHOOLMATH_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/walk.py --skip-without-page
                 --page ${CMAKE_BINARY_DIR}/schoolmath-${PROJECT_VERSION}-web
                 --single-file ${CMAKE_BINARY_DIR}/schoolmath-${PROJECT_VERSION}.html
                 --shots ${CMAKE_BINARY_DIR}/walk-shots)
set_tests_properties(web_walk PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900)
