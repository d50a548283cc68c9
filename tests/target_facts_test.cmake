# SPDX-License-Identifier: BSD-2-Clause
# The tests are configured only where the build knows both the C library
# and whether it flushes output before reading: either unknown alone is
# refused, with a message naming it, and the answers of a known C library
# are taken.
#
# usage: cmake -DSOURCE_DIR=... -DSCRATCH=FOLDER -P tests/target_facts_test.cmake
cmake_minimum_required(VERSION 3.25)

# Sets OUT to the status of configuring the tests with those answers, and
# OUT_said to what it said.
function(configure_tests_with c_library flushes out)
    set(script ${SCRATCH}/${c_library}-${flushes}.cmake)
    file(WRITE ${script} "set(GARBLE_C_LIBRARY ${c_library})\n"
        "set(GARBLE_FLUSHES_BEFORE_READING ${flushes})\n"
        "include(${SOURCE_DIR}/cmake/target_facts.cmake)\n"
        "garble_require_target_facts(\"garble's tests\")\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -P ${script} RESULT_VARIABLE status
        OUTPUT_VARIABLE said ERROR_VARIABLE said)
    set(${out} ${status} PARENT_SCOPE)
    set(${out}_said "${said}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${SCRATCH})
foreach(case "unknown;yes;C library (unknown)" "glibc;unknown;before reading (unknown)"
        "unknown;unknown;C library (unknown)")
    list(GET case 0 c_library)
    list(GET case 1 flushes)
    list(GET case 2 named)
    configure_tests_with(${c_library} ${flushes} status)
    if(status EQUAL 0)
        message(FATAL_ERROR "the tests were configured with the C library ${c_library} "
            "and flushes before reading ${flushes}")
    endif()
    string(REGEX REPLACE "[ \n]+" " " status_said "${status_said}")
    string(FIND "${status_said}" "${named}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "configuring with ${c_library} and ${flushes} failed without naming "
            "\"${named}\": ${status_said}")
    endif()
endforeach()
foreach(case "glibc;yes" "musl;no" "freebsd;yes")
    list(GET case 0 c_library)
    list(GET case 1 flushes)
    configure_tests_with(${c_library} ${flushes} status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the tests were refused with the C library ${c_library} and flushes "
            "before reading ${flushes}: ${status_said}")
    endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
