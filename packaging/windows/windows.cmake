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
