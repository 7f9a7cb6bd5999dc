# SPDX-License-Identifier: GPL-3.0-or-later
# The checks around the program, each a ctest test with its labels, so that
# one runs alone (ctest -R x11_notice, ctest -L orca) and ./test.sh runs them
# all by label. They need what scripts/packages.sh's test_packages install
# (Xvfb, window managers, Orca, weston, ...); the package build defines none
# of them (SCHOOLMATH_CHECKS=OFF in debian/rules).
#   includes   the includes of src/ between folders and between files
#   x11        the program on X11 (Xvfb): read through AT-SPI, its fault
#              notice under IceWM and under Openbox, the readability test
#              under qt6ct's colour schemes, the Orca walk
#   orca       the walk by keyboard with the Orca screen reader listening
#   wayland    the program in weston's Wayland sessions
#   package    the Debian package, built and checked
#   windows    the Windows build, its suite under Wine, its installer
#   web        the browser build (its suite is build-web/'s ctest -L web)
#   sanitize   (build-sanitize/ alone) the build with the sanitizers through
#              AT-SPI and under IceWM and Openbox, LeakSanitizer on
set(checks ${PROJECT_SOURCE_DIR}/tests)
set(sanitizer_run ${checks}/support/sanitizer-run.sh)

if(SCHOOLMATH_SANITIZE)
    # Only the third-party leaks named there are suppressed; the whole stack
    # is unwound so that the named frame is seen.
    set(sanitizer_environment
        "ASAN_OPTIONS=detect_leaks=1"
        "LSAN_OPTIONS=suppressions=${checks}/desktop/lsan.supp:fast_unwind_on_malloc=0"
        "UBSAN_OPTIONS=print_stacktrace=1")
    # Status 75: only LeakSanitizer's tracer crashed at the program's exit,
    # so its check was not made; once more, and that run decides.
    add_test(NAME sanitize_atspi
             COMMAND ${sanitizer_run} --again-on-75 ${checks}/desktop/atspi.sh $<TARGET_FILE:schoolmath>)
    set_tests_properties(sanitize_atspi PROPERTIES LABELS "sanitize;x11" TIMEOUT 900
                         ENVIRONMENT "${sanitizer_environment}")
    foreach(manager icewm openbox)
        add_test(NAME sanitize_window_managers_${manager}
                 COMMAND ${checks}/desktop/window_managers.sh --program $<TARGET_FILE:schoolmath>
                         ${CMAKE_BINARY_DIR}/window-managers ${manager})
        set_tests_properties(sanitize_window_managers_${manager} PROPERTIES LABELS "sanitize;x11" TIMEOUT 1200
                             ENVIRONMENT "${sanitizer_environment}")
    endforeach()
    return()
endif()

add_test(NAME includes COMMAND ${checks}/layers/includes.sh)
set_tests_properties(includes PROPERTIES LABELS includes)

# The scripts' one reader of the window names and descriptions: a change of
# the header's shape fails here, before any display is started.
add_test(NAME descriptions_reader COMMAND /usr/bin/python3 ${checks}/support/descriptions.py --check)
set_tests_properties(descriptions_reader PROPERTIES LABELS x11)

add_test(NAME x11_atspi COMMAND ${checks}/desktop/atspi.sh $<TARGET_FILE:schoolmath>)
set_tests_properties(x11_atspi PROPERTIES LABELS x11 TIMEOUT 600)

# Up to three walks, each printing what Orca said when it fails. Only one
# Orca may run on a machine: every Orca check holds the lock "orca".
add_test(NAME orca_walk COMMAND ${checks}/desktop/orca.sh $<TARGET_FILE:schoolmath>)
set_tests_properties(orca_walk PROPERTIES LABELS "orca;x11" RESOURCE_LOCK orca TIMEOUT 1900)

foreach(manager icewm openbox)
    add_test(NAME x11_notice_${manager} COMMAND ${checks}/desktop/x11_notice.sh $<TARGET_FILE:schoolmath> ${manager})
    set_tests_properties(x11_notice_${manager} PROPERTIES LABELS x11 TIMEOUT 600)
endforeach()

add_test(NAME x11_schemes COMMAND ${checks}/desktop/schemes.sh $<TARGET_FILE:tst_readable>)
set_tests_properties(x11_schemes PROPERTIES LABELS x11 TIMEOUT 600)

add_test(NAME wayland COMMAND ${checks}/desktop/wayland.sh $<TARGET_FILE:schoolmath>)
set_tests_properties(wayland PROPERTIES LABELS wayland TIMEOUT 900)

# Builds with every processor, so alone; 2 to 3 minutes on an idle machine.
add_test(NAME package COMMAND ${checks}/package/check.sh $<TARGET_FILE:schoolmath>)
set_tests_properties(package PROPERTIES LABELS package RUN_SERIAL ON TIMEOUT 3600)

# The other platforms' builds, where their Qt has been built (once, by the
# build script itself); skipped, saying how to build it, where not.
set(cached_qt ${checks}/support/cached-qt.sh)
add_test(NAME windows_build COMMAND ${cached_qt} windows ${PROJECT_SOURCE_DIR}/scripts/build-windows.sh)
add_test(NAME windows_suite COMMAND ${cached_qt} windows ${checks}/windows/suite.sh suite)
add_test(NAME windows_desktop COMMAND ${cached_qt} windows ${checks}/windows/suite.sh desktop)
set_tests_properties(windows_build windows_suite windows_desktop PROPERTIES
                     LABELS windows SKIP_RETURN_CODE 77 RUN_SERIAL ON TIMEOUT 3600)
set_tests_properties(windows_suite PROPERTIES DEPENDS windows_build)
set_tests_properties(windows_desktop PROPERTIES DEPENDS windows_suite)

add_test(NAME web_build COMMAND ${cached_qt} web ${PROJECT_SOURCE_DIR}/scripts/build-web.sh)
set_tests_properties(web_build PROPERTIES LABELS web SKIP_RETURN_CODE 77 RUN_SERIAL ON TIMEOUT 3600)
