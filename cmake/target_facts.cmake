# SPDX-License-Identifier: BSD-2-Clause
# What garble is built for, decided here once, before any folder is added;
# src/, tests/ and packaging/ read these answers and decide none again:
#
#   GARBLE_C_LIBRARY               glibc, musl, freebsd, or unknown
#   GARBLE_LINKED_STATICALLY       ON where garble is linked statically
#   GARBLE_FLUSHES_BEFORE_READING  yes where the C library sends out a
#                                  line-buffered output on its own before
#                                  it refills input, no where it never does,
#                                  unknown where nothing tells
#   GARBLE_DEBIAN_ARCHITECTURE     the machine as dpkg names it (a cross
#                                  build's toolchain file sets it), or empty
#   GARBLE_TARGET_ROOT             a cross build's root of the target's
#                                  Debian packages (its toolchain file sets
#                                  it), or empty
#
# The target garble_target_facts hands the first three to the sources that
# link it (the filter's and the tests') as GARBLE_C_LIBRARY_GLIBC (or
# _MUSL, _FREEBSD, _UNKNOWN), GARBLE_LINKED_STATICALLY (0 or 1) and
# GARBLE_FLUSHES_BEFORE_READING: 1 where the C library may send out output
# on its own before it refills input, 0 only where it is known never to.
# The tests, which need the answers, are not configured where one is
# unknown, so to them 1 means it does.
include_guard(GLOBAL)

# What a test cannot be told, it is not run on a guess.
function(garble_require_target_facts what)
    if(GARBLE_C_LIBRARY STREQUAL unknown OR GARBLE_FLUSHES_BEFORE_READING STREQUAL unknown)
        message(FATAL_ERROR "${what} need to know the C library (${GARBLE_C_LIBRARY}) and "
            "whether it flushes output before reading (${GARBLE_FLUSHES_BEFORE_READING}); "
            "garble's tests know glibc, musl and FreeBSD's libc. Configure with "
            "-DBUILD_TESTING=OFF to build garble alone.")
    endif()
endfunction()
# Read as a script (tests/target_facts_test.cmake) for that function alone.
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()

include(CheckCXXSourceCompiles)

# The C library, by what its own headers define. musl defines no macro of
# its name; its headers mark each type they have defined, FILE among them.
check_cxx_source_compiles([[
#include <cstdio>
#ifndef __GLIBC__
#error not glibc
#endif
int main() {}
]] GARBLE_HAS_GLIBC)
check_cxx_source_compiles([[
#include <cstdio>
#ifndef __FreeBSD__
#error not FreeBSD
#endif
int main() {}
]] GARBLE_HAS_FREEBSD_LIBC)
check_cxx_source_compiles([[
#include <stdio.h>
#if defined(__GLIBC__) || !defined(__linux__) || !defined(__DEFINED_FILE)
#error not musl
#endif
int main() {}
]] GARBLE_HAS_MUSL)
if(GARBLE_HAS_GLIBC)
    set(GARBLE_C_LIBRARY glibc)
elseif(GARBLE_HAS_FREEBSD_LIBC)
    set(GARBLE_C_LIBRARY freebsd)
elseif(GARBLE_HAS_MUSL)
    set(GARBLE_C_LIBRARY musl)
else()
    set(GARBLE_C_LIBRARY unknown)
endif()

if(CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
    set(GARBLE_LINKED_STATICALLY ON)
else()
    set(GARBLE_LINKED_STATICALLY OFF)
endif()

# Found out by doing it where the build can run what it builds (through
# the emulator of a cross build); where it cannot, what is known of the C
# library stands in.
set(GARBLE_FLUSHES_BEFORE_READING unknown)
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
    try_run(GARBLE_FLUSH_PROBE_STATUS GARBLE_FLUSH_PROBE_BUILT ${PROJECT_BINARY_DIR}/flush_probe
        ${PROJECT_SOURCE_DIR}/cmake/flush_probe.cpp)
    if(GARBLE_FLUSH_PROBE_BUILT AND GARBLE_FLUSH_PROBE_STATUS EQUAL 0)
        set(GARBLE_FLUSHES_BEFORE_READING yes)
    elseif(GARBLE_FLUSH_PROBE_BUILT AND GARBLE_FLUSH_PROBE_STATUS EQUAL 1)
        set(GARBLE_FLUSHES_BEFORE_READING no)
    endif()
endif()
if(GARBLE_FLUSHES_BEFORE_READING STREQUAL unknown AND GARBLE_C_LIBRARY MATCHES "^(glibc|freebsd)$")
    set(GARBLE_FLUSHES_BEFORE_READING yes)
endif()

# A native build's machine, as dpkg names it, where dpkg is here.
if(NOT CMAKE_CROSSCOMPILING AND NOT GARBLE_DEBIAN_ARCHITECTURE)
    find_program(GARBLE_DPKG dpkg)
    if(GARBLE_DPKG)
        execute_process(COMMAND ${GARBLE_DPKG} --print-architecture
            OUTPUT_VARIABLE GARBLE_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()
if(NOT DEFINED GARBLE_TARGET_ROOT)
    set(GARBLE_TARGET_ROOT "")
endif()

message(STATUS "garble is built for: C library ${GARBLE_C_LIBRARY}, "
    "linked statically ${GARBLE_LINKED_STATICALLY}, flushes before reading "
    "${GARBLE_FLUSHES_BEFORE_READING}, Debian machine ${GARBLE_DEBIAN_ARCHITECTURE}")

add_library(garble_target_facts INTERFACE)
string(TOUPPER ${GARBLE_C_LIBRARY} c_library_macro)
target_compile_definitions(garble_target_facts INTERFACE
    GARBLE_C_LIBRARY_${c_library_macro}
    GARBLE_LINKED_STATICALLY=$<BOOL:${GARBLE_LINKED_STATICALLY}>
    GARBLE_FLUSHES_BEFORE_READING=$<NOT:$<STREQUAL:${GARBLE_FLUSHES_BEFORE_READING},no>>)
