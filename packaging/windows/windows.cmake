# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build of the program (scripts/build-windows.sh): a program
# without a console window, the glove as the .exe's icon, the version in its
# properties, and the installer's script with the project's version.

set_target_properties(schoolmath PROPERTIES WIN32_EXECUTABLE ON)

# The .exe's icon: the launcher's drawing at the sizes Windows asks for
# (16, 24 and 32 px hinted for their size, 48, 64, 128 and 256 px).
find_program(SCHOOLMATH_IMAGEMAGICK NAMES convert REQUIRED)
set(icon_sources)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND icon_sources ${PROJECT_SOURCE_DIR}/resources/launcher/hand_${size}.png)
endforeach()
set(SCHOOLMATH_WINDOWS_ICON ${CMAKE_CURRENT_BINARY_DIR}/schoolmath.ico)
add_custom_command(OUTPUT ${SCHOOLMATH_WINDOWS_ICON}
    COMMAND ${SCHOOLMATH_IMAGEMAGICK} ${icon_sources} ${SCHOOLMATH_WINDOWS_ICON}
    DEPENDS ${icon_sources}
    COMMENT "Drawing the program's Windows icon" VERBATIM)

set(SCHOOLMATH_WINDOWS_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(SCHOOLMATH_WINDOWS_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
configure_file(${CMAKE_CURRENT_LIST_DIR}/schoolmath.rc.in ${CMAKE_CURRENT_BINARY_DIR}/schoolmath.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/schoolmath.rc PROPERTIES OBJECT_DEPENDS ${SCHOOLMATH_WINDOWS_ICON})
target_sources(schoolmath PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/schoolmath.rc)

# What scripts/build-windows.sh lays out as the zip's folder through
# cmake --install --component windows: the program, the Windows platform
# plugin, the native style, the one image reader Qt does not hold itself
# (the Pythagorean window's JPEG picture), Qt's paths beside the program,
# Qt's Russian texts, the faces, and the licence texts and source pointers
# of all of it. The DLLs the binaries need the script finds and adds.
include(${CMAKE_CURRENT_LIST_DIR}/../debian-version.cmake)
set(VERSION ${PROJECT_VERSION})
schoolmath_debian_version(QT_PACKAGE_VERSION qt6-base-dev)
string(REGEX REPLACE "-[^-]*$" "" QT_ORIG_VERSION "${QT_PACKAGE_VERSION}")
schoolmath_debian_version(TRANSLATIONS_VERSION qt6-translations-l10n)
schoolmath_debian_version(LIBERATION_VERSION fonts-liberation2)
schoolmath_debian_version(GCC_MINGW_VERSION gcc-mingw-w64-base)
schoolmath_debian_version(MINGW_VERSION mingw-w64-common)
configure_file(${CMAKE_CURRENT_LIST_DIR}/SOURCES.txt ${CMAKE_CURRENT_BINARY_DIR}/windows-folder/SOURCES.txt @ONLY)
set(qt_plugins "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}")
install(TARGETS schoolmath RUNTIME DESTINATION . COMPONENT windows)
install(FILES ${qt_plugins}/platforms/qwindows.dll DESTINATION platforms COMPONENT windows)
install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION styles COMPONENT windows)
install(FILES ${qt_plugins}/imageformats/qjpeg.dll DESTINATION imageformats COMPONENT windows)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/qt.conf ${CMAKE_CURRENT_BINARY_DIR}/windows-folder/SOURCES.txt
        DESTINATION . COMPONENT windows)
install(FILES /usr/share/qt6/translations/qtbase_ru.qm DESTINATION translations COMPONENT windows)
set(faces)
foreach(face Regular Bold Italic BoldItalic)
    list(APPEND faces /usr/share/fonts/truetype/liberation2/LiberationSans-${face}.ttf)
endforeach()
install(FILES ${faces} DESTINATION fonts COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses/schoolmath RENAME LICENSE.txt COMPONENT windows)
install(DIRECTORY ${QT6_INSTALL_PREFIX}/licenses/ DESTINATION licenses/qt COMPONENT windows)
foreach(pair fonts-liberation2=fonts-liberation2 mingw-w64-common=mingw-w64-runtime gcc-mingw-w64-base=gcc-runtime
             qt6-translations-l10n=qt6-translations)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 package)
    list(GET pair 1 folder)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/${folder}
            RENAME copyright.txt COMPONENT windows)
endforeach()

# The installer's script and the version the packaging script names its files by.
configure_file(${CMAKE_CURRENT_LIST_DIR}/installer.nsi.in ${CMAKE_CURRENT_BINARY_DIR}/installer.nsi @ONLY)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/schoolmath-version.txt "${PROJECT_VERSION}\n")

# The tests run under Wine (ctest runs each .exe through the emulator), with
# Qt's DLLs and the compiler's runtime DLLs on Wine's search path.
get_filename_component(SCHOOLMATH_WINDOWS_QT_BIN "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" ABSOLUTE)
set(runtime_dirs)
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dll_dir "${dll_path}" DIRECTORY)
    get_filename_component(dll_dir "${dll_dir}" REALPATH)
    list(APPEND runtime_dirs "${dll_dir}")
endforeach()
set(SCHOOLMATH_WINDOWS_DLL_DIRS "${SCHOOLMATH_WINDOWS_QT_BIN};${runtime_dirs}")
string(REPLACE ";" " " SCHOOLMATH_WINDOWS_DLL_DIRS_WORDS "${SCHOOLMATH_WINDOWS_DLL_DIRS}")
# Qt's offscreen platform on Windows reads fonts from one folder: the faces
# the Linux tests have, from the same Debian packages.
set(SCHOOLMATH_WINDOWS_TEST_FONTS ${CMAKE_CURRENT_BINARY_DIR}/test-fonts)
file(GLOB test_fonts /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf
                     /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf)
file(MAKE_DIRECTORY ${SCHOOLMATH_WINDOWS_TEST_FONTS})
foreach(font IN LISTS test_fonts)
    get_filename_component(font_name "${font}" NAME)
    file(CREATE_LINK "${font}" "${SCHOOLMATH_WINDOWS_TEST_FONTS}/${font_name}" SYMBOLIC)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_CURRENT_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_CROSSCOMPILING)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_BINARY_DIR}/wine-run.sh)
endif()
