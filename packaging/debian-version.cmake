# SPDX-License-Identifier: GPL-3.0-or-later
# schoolmath_debian_version(<variable> <package>): the version of the source
# package of an installed Debian package, which the Windows zip and the
# browser's page take a part from, for their source pointers (SOURCES.txt).
function(schoolmath_debian_version variable package)
    execute_process(COMMAND dpkg-query -W -f=\${source:Version} ${package}
                    OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT version)
        message(FATAL_ERROR "the build ships a part of the Debian package ${package}, which is not installed")
    endif()
    set(${variable} ${version} PARENT_SCOPE)
endfunction()
