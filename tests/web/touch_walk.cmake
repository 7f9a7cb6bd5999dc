# SPDX-License-Identifier: GPL-3.0-or-later
# The program's page walked by touch alone on emulated phones, tablets and a
# Chromebook in tablet mode (tests/web/touch_walk.py), on the page
# scripts/build-web.sh lays out of this build's program: skipped until it
# has. Screenshots of every device's steps in touch-shots/ of the build.
find_program(SCHOOLMATH_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME web_touch_walk
         COMMAND ${SCHOOLMATH_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/touch_walk.py --skip-without-page
                 --page ${CMAKE_BINARY_DIR}/schoolmath-${PROJECT_VERSION}-web
                 --shots ${CMAKE_BINARY_DIR}/touch-shots)
set_tests_properties(web_touch_walk PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 2400)
