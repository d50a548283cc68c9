# SPDX-License-Identifier: BSD-2-Clause
# A musl build for a machine whose musl is not installed is refused when
# it is configured, with the Debian package that brings it, before any
# compiler is looked for.
#
# usage: cmake -DSOURCE_DIR=... -DSCRATCH=FOLDER -P tests/musl_toolchain_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/project)
file(WRITE ${SCRATCH}/project/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(refused LANGUAGES C)\n")
# 64-bit ARM's machine, with a musl that no package installs.
file(WRITE ${SCRATCH}/toolchain.cmake
    "set(GARBLE_MACHINE arm64)\n"
    "include(${SOURCE_DIR}/cmake/debian-machine.cmake)\n"
    "set(GARBLE_MUSL_TRIPLET no-such-musl)\n"
    "include(${SOURCE_DIR}/cmake/linux-musl.cmake)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SCRATCH}/project -B ${SCRATCH}/build
        -DCMAKE_TOOLCHAIN_FILE=${SCRATCH}/toolchain.cmake
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
string(REGEX REPLACE "[ \n]+" " " said "${said}")
if(status EQUAL 0)
    message(FATAL_ERROR "a musl build was configured without its musl: ${said}")
endif()
if(NOT said MATCHES "needs Debian's musl in /usr/lib/no-such-musl: apt-get install musl-dev:arm64")
    message(FATAL_ERROR "configuring a musl build without its musl failed, but not for want of "
        "it: ${said}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
