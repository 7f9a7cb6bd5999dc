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
    schoolmath_web_folder(${target})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../debian-version.cmake)

# schoolmath_web_folder(<target>): what scripts/build-web.sh lays out as the
# page's folder through cmake --install --component web: the program, its
# icons and manifest, and the licence texts and source pointers of all it
# holds (packaging/web/licenses/, SOURCES.txt). What is made from the folder
# itself (the page, the service worker, the larger icons) the script adds.
function(schoolmath_web_folder target)
    set(VERSION ${PROJECT_VERSION})
    schoolmath_debian_version(QT_PACKAGE_VERSION qt6-base-dev)
    string(REGEX REPLACE "-[^-]*$" "" QT_ORIG_VERSION "${QT_PACKAGE_VERSION}")
    schoolmath_debian_version(EMSCRIPTEN_VERSION emscripten)
    schoolmath_debian_version(LIBERATION_VERSION fonts-liberation2)
    schoolmath_debian_version(DEJAVU_VERSION fonts-dejavu-core)
    schoolmath_debian_version(VERA_VERSION ttf-bitstream-vera)
    schoolmath_debian_version(TRANSLATIONS_VERSION qt6-translations-l10n)
    set(out ${CMAKE_BINARY_DIR}/web-folder)
    configure_file(${SCHOOLMATH_WEB_DIR}/SOURCES.txt ${out}/SOURCES.txt @ONLY)
    configure_file(${SCHOOLMATH_WEB_DIR}/README.txt ${out}/README.txt @ONLY)
    configure_file(${SCHOOLMATH_WEB_DIR}/single-file-notice.txt.in ${CMAKE_BINARY_DIR}/single-file-notice-head.txt @ONLY)
    foreach(font fonts-liberation2 fonts-dejavu)
        configure_file(${SCHOOLMATH_WEB_DIR}/licenses/${font}/MODIFIED.txt.in ${out}/licenses/${font}/MODIFIED.txt @ONLY)
    endforeach()

    install(FILES $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm
                  ${SCHOOLMATH_WEB_DIR}/manifest.webmanifest
                  ${out}/SOURCES.txt ${out}/README.txt
            DESTINATION . COMPONENT web)
    set(icons)
    foreach(size 16 22 24 32 48 64 128 256)
        list(APPEND icons ${PROJECT_SOURCE_DIR}/resources/launcher/hand_${size}.png)
    endforeach()
    install(FILES ${icons} ${PROJECT_SOURCE_DIR}/resources/launcher/hand.svg DESTINATION icons COMPONENT web)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses/schoolmath RENAME LICENSE.txt COMPONENT web)
    # Qt's licences and those of the code of others in it, and the patches
    # applied to it, as the Qt build left them in its prefix.
    install(DIRECTORY ${QT6_INSTALL_PREFIX}/licenses/ DESTINATION licenses/qt COMPONENT web)
    install(DIRECTORY ${QT6_INSTALL_PREFIX}/patches/ DESTINATION licenses/qt/patches COMPONENT web)
    install(DIRECTORY ${out}/licenses/ DESTINATION licenses COMPONENT web)
    # Debian's copyright files of the faces, Qt's texts and emscripten's
    # runtime and C and C++ libraries (musl, libc++, libc++abi, compiler-rt).
    foreach(pair fonts-liberation2=fonts-liberation2 fonts-dejavu-core=fonts-dejavu
                 ttf-bitstream-vera=ttf-bitstream-vera qt6-translations-l10n=qt6-translations emscripten=emscripten)
        string(REPLACE "=" ";" pair "${pair}")
        list(GET pair 0 package)
        list(GET pair 1 folder)
        install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/${folder}
                RENAME copyright.txt COMPONENT web)
    endforeach()
endfunction()
