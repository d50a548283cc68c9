# SPDX-License-Identifier: BSD-2-Clause
# Builds for Linux on x86-64 against musl, linked statically, with zig's
# clang (the PyPI package ziglang), which carries musl and builds LLVM's
# libc++ for it. The programs run here like any other, so this is no cross
# build to CMake: the suite runs against a C library other than glibc.
#
# The warnings and the hardening of CMakeLists.txt all apply: linked
# statically, garble is a static PIE with its relocations read-only and
# bound at start. Two change nothing here: musl has no checked variants of
# its functions for _FORTIFY_SOURCE, and --as-needed has no shared library
# to leave out.
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-cc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/zig-c++)
set(CMAKE_C_COMPILER_TARGET x86_64-linux-musl)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-musl)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
