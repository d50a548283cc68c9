# SPDX-License-Identifier: BSD-2-Clause
# Cross-compiles for FreeBSD 14 on x86-64 with zig's clang
# (cmake/zig.cmake), which carries FreeBSD's C library headers and link stubs
# and builds LLVM's libc++ for the target itself: no FreeBSD system and no
# sysroot needed. The programs cannot run here.
#
# The warnings and the hardening of CMakeLists.txt all apply. One of them
# changes nothing in garble: FreeBSD's checked stdio (ssp/stdio.h) covers
# the string and reading functions, not fprintf, garble's one call that
# _FORTIFY_SOURCE could check.
set(GARBLE_TOOLCHAIN_C_LIBRARY freebsd)
set(CMAKE_SYSTEM_NAME FreeBSD)
set(CMAKE_SYSTEM_VERSION 14.0)
# As FreeBSD itself names the architecture.
set(CMAKE_SYSTEM_PROCESSOR amd64)
# Read by cmake/machines.cmake for its C library alone.
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/zig.cmake)
set(CMAKE_C_COMPILER_TARGET x86_64-freebsd.14.0)
set(CMAKE_CXX_COMPILER_TARGET x86_64-freebsd.14.0)
# The strip and objcopy that the install runs over garble, binutils', by
# name: CMake takes llvm's where clang is installed and binutils' where it
# is not, and the two leave other bytes in the same program.
find_program(CMAKE_STRIP NAMES x86_64-linux-gnu-strip REQUIRED)
find_program(CMAKE_OBJCOPY NAMES x86_64-linux-gnu-objcopy REQUIRED)
