# SPDX-License-Identifier: GPL-3.0-or-later
# The browser build of the program (scripts/build-web.sh): Qt for WebAssembly
# through emscripten. Included from the top-level CMakeLists.txt before any
# target exists, for what every target of the tree builds with there;
# schoolmath_web_page() then makes the program a page.

# The build machine's pkg-config would hand out its own Linux libraries (xcb,
# fontconfig) to a WebAssembly build: it is given an empty search path, and
# the program goes without them there, as on Windows.
set(ENV{PKG_CONFIG_LIBDIR} "/nonexistent")
set(ENV{PKG_CONFIG_PATH} "")

# The hardening of Debian's packages has no counterpart in WebAssembly: the
# stack protector does not link (emscripten's libc has no __stack_chk_guard),
# there are no relocations to make read-only and no addresses to randomise;
# the browser's sandbox is the protection there.
set(SCHOOLMATH_HARDENING OFF)

# The gallery writes PNG files for scripts/gallery.sh on the desktop; a page
# has no folder to write them to.
set(SCHOOLMATH_GALLERY OFF)

# The numeric layer reports faults as exceptions: emscripten aborts on a
# throw unless the code is compiled with exceptions and linked with catching
# on. Qt's own link options turn catching off, and of two -s settings the
# last wins: the standard libraries come after every option and library of a
# link line.
add_compile_options(-fexceptions)
string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -fexceptions -sDISABLE_EXCEPTION_CATCHING=0")

set(SCHOOLMATH_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

# schoolmath_web_page(<target>): makes the program a page: Qt's loader and the
# runtime methods it calls (qt_finalize_target), and beside it a second link
# of the same program into one self-contained .js (the WebAssembly inlined),
# which the single-file page holds and which opens from file:// without a
# server. The page itself, the manifest and the service worker are laid out
# by scripts/build-web.sh from packaging/web/.
function(schoolmath_web_page target)
    # Of the image readers Qt links in by default only JPEG's (the
    # Pythagorean window's picture), as the Windows build ships only it: the
    # icons are PNG and XPM, which Qt reads itself.
    qt_import_plugins(${target} INCLUDE_BY_TYPE imageformats Qt6::QJpegPlugin)
    qt_finalize_target(${target})

    get_target_property(sources ${target} SOURCES)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    add_executable(${target}_single_file EXCLUDE_FROM_ALL ${sources})
    target_link_libraries(${target}_single_file PRIVATE ${libraries})
    target_link_options(${target}_single_file PRIVATE "SHELL:-s SINGLE_FILE=1")
    qt_import_plugins(${target}_single_file INCLUDE_BY_TYPE imageformats Qt6::QJpegPlugin)
    qt_finalize_target(${target}_single_file)

    file(WRITE ${CMAKE_BINARY_DIR}/schoolmath-version.txt "${PROJECT_VERSION}\n")
endfunction()
