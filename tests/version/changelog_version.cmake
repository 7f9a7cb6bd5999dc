# SPDX-License-Identifier: GPL-3.0-or-later
# The newest entry of debian/changelog must be a package of the version the
# root CMakeLists gives (PROJECT_VERSION): its version, without an epoch,
# starts with that X.Y.Z, followed by nothing or by what Debian adds to a
# version: a revision (-1), a stable update (+deb12u1), a binNMU (+b1), a
# backport (~bpo12+1), a repack (+dfsg).
#   cmake -DVERSION=X.Y.Z -DCHANGELOG=debian/changelog -P changelog_version.cmake
# With -DSELF_TEST=ON it reads the versions of the table below instead and
# checks that each is taken or refused as the table says.

cmake_minimum_required(VERSION 3.25)

# The X.Y.Z a Debian version carries, or "" when it carries none.
function(upstream_of debian_version out)
    if(debian_version MATCHES "^([0-9]+:)?([0-9]+\\.[0-9]+\\.[0-9]+)([-+~].*)?$")
        set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

if(SELF_TEST)
    set(table
        "1.0.0" "1.0.0"
        "1.0.0-1" "1.0.0"
        "1.0.0+deb12u1" "1.0.0"
        "1.0.0+b1" "1.0.0"
        "1.0.0~bpo12+1" "1.0.0"
        "1.0.0+dfsg-2~bpo12+1" "1.0.0"
        "1:1.0.0-3" "1.0.0"
        "12.10.3" "12.10.3"
        "1.0" ""
        "1.0.0.1" ""
        "1.0.0rc1" ""
        "v1.0.0" "")
    set(failed "")
    while(table)
        list(POP_FRONT table version expected)
        upstream_of("${version}" got)
        if(NOT got STREQUAL expected)
            string(APPEND failed "\n  ${version}: '${got}', expected '${expected}'")
        endif()
    endwhile()
    if(failed)
        message(FATAL_ERROR "versions read wrongly:${failed}")
    endif()
    return()
endif()

file(STRINGS "${CHANGELOG}" head LIMIT_COUNT 1)
if(NOT head MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\) ")
    message(FATAL_ERROR "${CHANGELOG}: the first line names no version: ${head}")
endif()
set(package_version "${CMAKE_MATCH_1}")
upstream_of("${package_version}" upstream)
if(NOT upstream STREQUAL VERSION)
    message(FATAL_ERROR "${CHANGELOG}: the newest entry, ${package_version}, is not a package of "
                        "version ${VERSION} (project(VERSION) in CMakeLists.txt)")
endif()
message(STATUS "${package_version} is a package of ${VERSION}")
