# SPDX-License-Identifier: BSD-2-Clause
# zig, whose clang compiles the FreeBSD and the static musl builds and
# builds LLVM's libc++ for their targets. What it makes depends on its
# version, the packages' bytes included, so the build takes one version,
# GARBLE_ZIG_VERSION, and refuses another. PyPI's ziglang carries it, which
# packaging/install-zig installs as zig-VERSION; it is found as zig-VERSION
# on PATH, or else as zig.
#
#   cmake -P cmake/zig.cmake    prints GARBLE_ZIG_VERSION (.ci/run reads it)
#
# Included by a toolchain file, which may first set
#   GARBLE_ZIG_LIBC   a paths file of the C library to link in place of
#                     zig's own (zig's ZIG_LIBC)
# it sets the build's C and C++ compilers to zig's, two scripts in the
# build's folder that run the zig found.
set(GARBLE_ZIG_VERSION 0.17.0)
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${GARBLE_ZIG_VERSION})
    return()
endif()

# Made once, by the build's own configure; its checks (try_compile) are
# handed the same folder.
if(NOT GARBLE_ZIG_COMPILERS)
    set(install_zig "packaging/install-zig, as root, installs it as zig-${GARBLE_ZIG_VERSION}")
    find_program(GARBLE_ZIG NAMES zig-${GARBLE_ZIG_VERSION} zig)
    if(NOT GARBLE_ZIG)
        message(FATAL_ERROR "This build needs zig ${GARBLE_ZIG_VERSION}, which is not on PATH: "
            ${install_zig})
    endif()
    execute_process(COMMAND ${GARBLE_ZIG} version OUTPUT_VARIABLE zig_version
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT zig_version STREQUAL GARBLE_ZIG_VERSION)
        message(FATAL_ERROR "${GARBLE_ZIG} is zig \"${zig_version}\", and this build takes zig "
            "${GARBLE_ZIG_VERSION} alone, whose output the packages are checked against: "
            ${install_zig} " beside the other")
    endif()
    # Where zig keeps what it builds, as it says itself: the package test
    # that builds as another user copies it, and .ci/run hands it on.
    execute_process(COMMAND ${GARBLE_ZIG} env OUTPUT_VARIABLE zig_env RESULT_VARIABLE failed)
    if(failed OR NOT zig_env MATCHES "[.]global_cache_dir = \"([^\"]+)\"")
        message(FATAL_ERROR "${GARBLE_ZIG} env names no global cache folder:\n${zig_env}")
    endif()
    set(GARBLE_ZIG_CACHE ${CMAKE_MATCH_1} CACHE INTERNAL "The folder of zig's global cache")
    set(GARBLE_ZIG_COMPILERS ${CMAKE_BINARY_DIR}/zig-compilers)
    set(environment "")
    if(GARBLE_ZIG_LIBC)
        set(environment "ZIG_LIBC='${GARBLE_ZIG_LIBC}' ")
    endif()
    foreach(language cc c++)
        file(CONFIGURE OUTPUT ${GARBLE_ZIG_COMPILERS}/${language} @ONLY CONTENT [[
#!/bin/sh
# zig's @language@ compiler, as one program for CMake to call.
@environment@exec '@GARBLE_ZIG@' @language@ "$@"
]])
        file(CHMOD ${GARBLE_ZIG_COMPILERS}/${language} PERMISSIONS OWNER_READ OWNER_WRITE
            OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endforeach()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GARBLE_ZIG_COMPILERS)
set(CMAKE_C_COMPILER ${GARBLE_ZIG_COMPILERS}/cc)
set(CMAKE_CXX_COMPILER ${GARBLE_ZIG_COMPILERS}/c++)
