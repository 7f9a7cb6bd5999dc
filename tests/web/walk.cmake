# SPDX-License-Identifier: GPL-3.0-or-later
# The program's page walked as a pupil uses it (tests/web/walk.py), on the
# page scripts/build-web.sh lays out of this build's program: skipped until
# it has. In Chromium every case; in Firefox ESR (WebDriver BiDi) and
# WebKitGTK (WebKitWebDriver) the cases of mouse and keys, on an X display
# of their own (tests/web/walk-engine.sh). Screenshots of every step in
# walk-shots/ of the build (walk-shots-ENGINE/ for the other two).
find_program(SCHOOLMATH_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(schoolmath_walk_page
    --page ${CMAKE_BINARY_DIR}/schoolmath-${PROJECT_VERSION}-web
    --single-file ${CMAKE_BINARY_DIR}/schoolmath-${PROJECT_VERSION}.html)
add_test(NAME web_walk
         COMMAND ${SCHOOLMATH_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/walk.py --skip-without-page
                 ${schoolmath_walk_page} --shots ${CMAKE_BINARY_DIR}/walk-shots)
set_tests_properties(web_walk PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900)
foreach(engine firefox webkit)
    add_test(NAME web_walk_${engine}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/walk-engine.sh walk.py --engine ${engine} --skip-without-page
                     ${schoolmath_walk_page} --shots ${CMAKE_BINARY_DIR}/walk-shots-${engine})
    # WebKitGTK speaks the C library's language: Russian made once into
    # the build (tests/web/engines.py).
    set_tests_properties(web_walk_${engine} PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900
                         ENVIRONMENT SCHOOLMATH_LOCALES=${CMAKE_BINARY_DIR}/locales)
endforeach()
