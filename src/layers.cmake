# SPDX-License-Identifier: GPL-3.0-or-later
# What the layers' CMake files share: included by src/CMakeLists.txt and by
# the fuzz project (fuzz/), which builds the numeric layer's own target.

# schoolmath_include_root(<target> <folder>...): makes the folders of src/ the
# target's public include root, and only those.
set(SCHOOLMATH_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR})
function(schoolmath_include_root target)
    set(root ${CMAKE_CURRENT_BINARY_DIR}/include/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        file(CREATE_LINK ${SCHOOLMATH_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
