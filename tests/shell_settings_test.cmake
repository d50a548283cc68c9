# SPDX-License-Identifier: BSD-2-Clause
# The package tests' settings reach sh as the build holds them: several
# compiler flags in one setting, a path with a space, a quote, a dollar
# and an empty value. The comparison must first be seen to fail on a file
# written without quoting.
#
# usage: cmake -DSCRATCH=FOLDER -P tests/shell_settings_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/shell_settings.cmake)

set(names cxx_flags toolchain_file maintainer empty)
set(cxx_flags "-O2 -fsanitize=address,undefined -DNAME=\"a b\"")
set(toolchain_file "/a folder/with spaces/cmake/x.cmake")
set(maintainer "O'Brien <$HOME@example.invalid>")
set(empty "")

# Sets OUT to what sh, sourcing FILE, holds in each setting that differs
# from its value here, or to nothing.
function(differences file out)
    set(script ". '${file}'")
    foreach(name IN LISTS names)
        string(APPEND script " && printf '%s\\n' \"[$${name}]\"")
    endforeach()
    execute_process(COMMAND sh -c "${script}" OUTPUT_VARIABLE said ERROR_VARIABLE errors
        RESULT_VARIABLE failed)
    set(wrong "")
    if(failed)
        set(wrong "sh could not source ${file}: ${errors}")
    endif()
    set(expected "")
    foreach(name IN LISTS names)
        string(APPEND expected "[${${name}}]\n")
    endforeach()
    if(NOT said STREQUAL expected)
        list(APPEND wrong "sh holds\n${said}where the build holds\n${expected}")
    endif()
    set(${out} "${wrong}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${SCRATCH})
set(unquoted "")
foreach(name IN LISTS names)
    string(APPEND unquoted "${name}=${${name}}\n")
endforeach()
file(WRITE ${SCRATCH}/unquoted.sh "${unquoted}")
differences(${SCRATCH}/unquoted.sh wrong)
if(NOT wrong)
    message(FATAL_ERROR "the comparison found nothing wrong in settings written without quotes")
endif()

garble_write_shell_settings(${SCRATCH}/settings.sh cxx_flags "${cxx_flags}"
    toolchain_file "${toolchain_file}" maintainer "${maintainer}" empty "${empty}")
differences(${SCRATCH}/settings.sh wrong)
if(wrong)
    message(FATAL_ERROR "${wrong}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
