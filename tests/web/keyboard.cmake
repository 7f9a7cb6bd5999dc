# SPDX-License-Identifier: GPL-3.0-or-later
# Typing into the program's page without a hardware key (tests/web/keyboard.py):
# text inserted as on-screen keyboards and input methods give it, keys with
# key code 229, a paste, and taps under a tablet's user agent, on the page
# scripts/build-web.sh lays out of this build's program: skipped until it
# has. Screenshots in keyboard-shots/ of the build.
find_program(SCHOOLMATH_DEBIAN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_test(NAME web_keyboard
         COMMAND ${SCHOOLMATH_DEBIAN_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/keyboard.py --skip-without-page
                 --page ${CMAKE_BINARY_DIR}/schoolmath-${PROJECT_VERSION}-web
                 --shots ${CMAKE_BINARY_DIR}/keyboard-shots)
set_tests_properties(web_keyboard PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 600)
